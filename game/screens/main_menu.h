// The main menu's statics that the screens before it set and read.
#pragma once

class main_menu
{
public:
    // The menus' shared sprites, clips and fonts still have to be loaded:
    // whichever of the title screen and the main menu builds first queues
    // their load and clears it.
    static inline bool IsNeedInitRes = true;
    // 0 single match, 1 World Tour, 2 Tournament, 3 multiplayer.
    static inline int EnterGameType = 0;
    // The single match goes straight into play with random players and court.
    static inline bool IsInstant = false;
};
