// Load steps for the 2D assets: the menu and match sprite groups, the
// sprite fonts and the on-screen controls' layout. Sprites and fonts are
// named by their index in the asset list. Every step ignores its argument
// and gives true.
#pragma once

#include <vector>

class Loader;

bool LoadSpritesInMenu1(void*);
bool LoadSpritesInMenu11(void*);
bool LoadSpritesInMenu2(void*);
bool LoadSpritesInMenu22(void*);
bool LoadSpritesInMenu3(void*);
bool LoadSpritesInMenu33(void*);
bool LoadSpritesInMenu4(void*);
bool LoadSpritesInMenu44(void*);
bool LoadSpritesInGame(void*);
bool UnloadSpritesInGame(void*);
bool UnloadSpritesInMenu(void*);
bool UnloadAllSprite(void*);
bool LoadFonts(void*);
bool UnloadFont(void*);
// Reads "KeyboardLayout_Lite.json" into the controls and initialises them.
bool LoadVisualKeyboard(void*);

// Appends the eight menu sprite steps, in order.
void AppendSpritesLoadStep(Loader& loader);
// Runs the first five menu sprite steps at once.
void LoadSpritesInMenu();

// The match summary's sprites for a language index; none for an unknown one.
std::vector<int> languageSprites(int language);
