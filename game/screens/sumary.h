// The post-match summary screen's statics that the match reads and writes.
#pragma once

class sumary
{
public:
    // 0 while the player has not picked an option.
    static inline int choice = 0;
};
