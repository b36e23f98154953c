// What the set-up screens of a multiplayer session need of the multiplayer
// menu that pushed them.
#pragma once

class StateMachine;

class MultiplayerSetupLink
{
public:
    virtual ~MultiplayerSetupLink() = default;

    // The menu's online state: 15 while the host chooses, 16 the joiner.
    virtual int onlineState() const = 0;
    // The menu's own machine, on which the session's set-up screens run.
    virtual StateMachine& setupMachine() = 0;
    // The joiner has chosen its player.
    virtual void HandleEvent_Join_Session_Option_Next() = 0;
    // The host has confirmed the match settings.
    virtual void HandleEvent_Create_Session_Option_Next() = 0;
    // Back from the first step of the player selection.
    virtual void HandleEvent_Create_Join_Session_Option_Back() = 0;
};

inline constexpr int kOnlineHostChoosing = 15;
inline constexpr int kOnlineJoinerChoosing = 16;
