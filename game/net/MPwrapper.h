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
};
