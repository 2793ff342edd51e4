// The lines of a message box's text, broken to fit the box: at spaces, and
// a word too long for a line (such as a path) where it must. Apart from the
// box's font, so that the breaking is tested without an X server.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace os::x11 {

// How wide a piece of UTF-8 text is drawn. A longer start of a text is
// never narrower than a shorter one.
using TextWidth = std::function<int(std::string_view)>;

// Each line of the text (a newline always ends one) in as many lines no
// wider than widest as it takes; never breaks inside a character.
std::vector<std::string> BreakLines(std::string_view text, int widest, const TextWidth& width);

} // namespace os::x11
