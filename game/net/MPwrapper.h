// The multiplayer facade. Placeholder until the network services exist: the
// singleton and the one question the match controls ask of it.
#pragma once

class MPwrapper
{
public:
    // The singleton, or null while no multiplayer session exists.
    static MPwrapper* GetInstance() { return g_MPwrapper; }

    // True on the device that hosts the network match.
    bool mpIsMaster() const { return m_isMaster; }

    // Tells the peer how the shot of the point ended; kept until the link exists.
    void SendBallDead(unsigned char deadType)
    {
        m_lastBallDead = deadType;
        ++m_ballDeadSent;
    }

    static inline MPwrapper* g_MPwrapper = nullptr;

    // Stands in for the session's answer until the facade exists.
    bool m_isMaster = true;
    unsigned char m_lastBallDead = 0;
    int m_ballDeadSent = 0;

    // The match's readiness handshake and the end of the match. Stand-ins
    // until the link exists: the peer's answers are fields a test sets.
    // 0 online, 1 local WiFi.
    int MultiType = 0;
    void SendReady()
    {
        if (m_readyCount > m_readySent)
            m_readySent = m_readyCount;
    }
    void IncReadyCount() { ++m_readyCount; }
    bool IsPeerReady() const { return m_peerReadyCount >= m_readyCount; }
    void ResetReady() { m_readyCount = m_readySent = m_peerReadyCount = 0; }
    void SendIntroReady() { ++m_introReadySent; }
    bool IsIntroReady() const { return m_peerIntroReady; }
    void afterGame(bool won, bool countScore)
    {
        m_lastGameWon = won;
        m_lastGameCounted = countScore;
        ++m_afterGameCalls;
    }
    int m_readyCount = 0;
    int m_readySent = 0;
    int m_peerReadyCount = 0;
    int m_introReadySent = 0;
    bool m_peerIntroReady = false;
    bool m_lastGameWon = false;
    bool m_lastGameCounted = false;
    int m_afterGameCalls = 0;
};
