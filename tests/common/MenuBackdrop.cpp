/*
 * Runs the built data tool to extract the menus' background from the bundle, then cuts one 480 x
 * 320 module out of the decoded texture. The loader works through a temporary folder: a text dump
 * gives the module's place, a PNG its pixels. The result is cached for the process, and the pixel
 * check compares screenshots against it.
 */
#include "MenuBackdrop.h"

#include "PngFile.h"
#include "TestSupport.h"

#include <cstdlib>
#include <regex>

namespace testsupport
{

namespace
{

constexpr int kWidth = 480;
constexpr int kHeight = 320;

MenuBackdrop loadMenuBackdrop()
{
    TempDir work;
    const std::string data = (binDir() / "tennis-data").string();
    const std::string mount = " --mount " + (binDir() / "sprites.pak").string();
    const std::string dump = data + " sprite dump MainMenu_bg.bsprite" + mount + " > " +
                             work.file("dump.txt") + " 2>/dev/null";
    const std::string texture =
        data + " cat MainMenu_bg.bmp" + mount + " > " + work.file("sheet.bmp") + " && " + data +
        " image " + work.file("sheet.bmp") + " " + work.file("sheet.png") + " > /dev/null 2>&1";
    MenuBackdrop backdrop;
    // The texture commands run only when the dump succeeded, and the PNG conversion only when the
    // extraction before it did.
    if (runCommand(dump) != 0 || runCommand(texture) != 0)
    {
        backdrop.error = "the menus' backdrop from the bundle: " + dump + "\n" + texture;
        return backdrop;
    }
    const std::string tables = readTextFile(work.file("dump.txt"));
    std::smatch piece;
    std::smatch place;
    // The first search finds the module's number, the second that module's rectangle. The offset
    // -240,-160 is half of 480 x 320.
    if (!std::regex_search(tables, piece,
                           std::regex("frame 0: 1 frame-modules from [0-9]+\n +0: module "
                                      "([0-9]+) at -240,-160 ")) ||
        !std::regex_search(
            tables, place,
            std::regex(" module " + piece[1].str() + ": x ([0-9]+) y ([0-9]+) w 480 h 320\n")))
    {
        backdrop.error =
            "frame 0 of the menus' background is no single full-screen module:\n" + tables;
        return backdrop;
    }
    std::vector<irr::u8> sheet;
    irr::s32 width = 0;
    irr::s32 height = 0;
    if (!readRgbaPng(work.file("sheet.png"), sheet, width, height))
    {
        backdrop.error = "the menus' background texture";
        return backdrop;
    }
    const int left = std::stoi(place[1].str());
    const int top = std::stoi(place[2].str());
    if (left + kWidth > width || top + kHeight > height)
    {
        backdrop.error = "the backdrop's module lies outside its texture";
        return backdrop;
    }
    for (int y = 0; y < kHeight; ++y)
    {
        // Texture rows are wider than the module may be, hence the stride of width: with width
        // 512, left 0 and top 100, row 2 starts at byte 102 * 512 * 4 = 208896.
        const auto row = sheet.begin() + (static_cast<std::ptrdiff_t>(top + y) * width + left) * 4;
        backdrop.rgba.insert(backdrop.rgba.end(), row, row + kWidth * 4);
    }
    return backdrop;
}

} // namespace

const MenuBackdrop& menuBackdrop()
{
    // A failed load is cached too: later calls return the same error without running the tools
    // again.
    static const MenuBackdrop backdrop = loadMenuBackdrop();
    return backdrop;
}

bool drawnOverBackdrop(const std::vector<irr::u8>& rgba, int x, int y)
{
    // The texture's rounding: texels reach the screen within it.
    constexpr int kSame = 6;
    const std::vector<irr::u8>& under = menuBackdrop().rgba;
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    // Alpha is not compared. A channel 6 away still counts as backdrop, 7 as drawn.
    for (std::size_t channel = 0; channel < 3; ++channel)
        if (std::abs(rgba[i + channel] - under[i + channel]) > kSame)
            return true;
    return false;
}

} // namespace testsupport
