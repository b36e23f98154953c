// The data archives the game mounts from its data folder.
#pragma once

// In mounting order, which is also the order lookups search them in.
inline constexpr const char* kDataArchives[] = {
    "texture.pak",   "scripted_data.pak", "sprites.pak", "a2d.pak",
    "playfield.pak", "Actor.pak",         "strings.pak",
};
