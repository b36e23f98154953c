// The end-of-match caption sheets, described by their three words alone (the
// win, the loss of a network game, the loss against the computer): each word
// is drawn large, outlined and shining, at the sizes of a grow-in that
// overshoots and settles, and each animation plays the grow-in over about a
// second and holds its last frame.
#pragma once

#include <string>

namespace tennisdata
{

// True when the JSON text is a caption description (it has a "caption" object).
bool isCaptionDescription(const std::string& text);

// The sheet description (as buildSheet reads it) of the caption description;
// false with a message naming the first problem.
bool expandCaptionSheet(const std::string& text, std::string& sheet, std::string& error);

} // namespace tennisdata
