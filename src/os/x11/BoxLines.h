// The lines of a message box's text, broken to fit the box.
// They break at spaces; a word too long for a line (a path) where it must.
// The font is not here: the breaking is tested without an X server.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace os::x11 {

// How wide a piece of UTF-8 text is drawn.
// A longer start of a text is never narrower than a shorter one.
using TextWidth = std::function<int(std::string_view)>;

// Each line of the text (a newline ends one) in as many no wider than widest.
// A line never breaks inside a character.
std::vector<std::string> BreakLines(std::string_view text, int widest, const TextWidth& width);

} // namespace os::x11
