// The multiplayer facade. Placeholder until the network services exist: the
// singleton and the one question the match controls ask of it.
#pragma once

#include "MPInput.h"

#include <string>

class Player;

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

    // The match's side of the facade: the network player's input, the
    // per-match reset, the peer's state and the per-frame exchange. Records
    // that keep what they are given until the network services exist.
    void initGameData(bool keepStake);
    // Makes the slot's player the network player, driven by a new remote input.
    void initializePlayerWith(int slot, Player* player);
    bool IsPeerPaused() const { return m_peerPaused != 0; }
    void SendPaused(bool paused)
    {
        m_paused = paused;
        ++m_pausedSent;
    }
    bool mpIsInGame() const { return m_inGame; }
    bool mpHasOpponnentFinished() const { return m_opponentFinished; }
    unsigned char getPlayerNumber() const { return m_playerNumber; }
    void mpSendLeaveSession() { ++m_leaveSent; }
    void mpP2PHandleGameData(float dt)
    {
        m_exchangedTime += dt;
        ++m_exchanges;
    }
    // The remote player's input: the facade's until the match world takes it.
    MPInput* m_remoteInput = nullptr;
    unsigned char m_peerPaused = 0;
    bool m_paused = false;
    int m_pausedSent = 0;
    bool m_inGame = true;
    bool m_opponentFinished = false;
    unsigned char m_playerNumber = 2;
    int m_leaveSent = 0;
    float m_exchangedTime = 0.0f;
    int m_exchanges = 0;
    bool m_keptStake = false;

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

    // The user's name on the link and the online score before and after the
    // last match, for the match summary. Stand-ins until the link exists.
    const char* GetUsername() const { return m_username.c_str(); }
    void getScoreChange(int& before, int& after) const
    {
        before = m_scoreBefore;
        after = m_scoreAfter;
    }
    std::string m_username;
    int m_scoreBefore = 0;
    int m_scoreAfter = 0;
};
