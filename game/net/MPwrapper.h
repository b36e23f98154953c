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

    static inline MPwrapper* g_MPwrapper = nullptr;

    // Stands in for the session's answer until the facade exists.
    bool m_isMaster = true;
};
