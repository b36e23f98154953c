// The profile name entry's statics that the screens which open it set.
#pragma once

class input_name
{
public:
    // Why the entry opens; 2 is the first start, which creates the first profile.
    static inline int InputUsage = 0;
};
