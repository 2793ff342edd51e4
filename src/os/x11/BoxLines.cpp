#include "os/x11/BoxLines.h"

namespace os::x11 {

namespace {

// Where the UTF-8 character at i ends.
size_t Utf8Step(std::string_view s, size_t i) {
    size_t next = i + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
    return next;
}

// The length of the longest start of text that fits, ending with a character.
// 0 when not even the first character fits.
// A start only widens as it grows: the last one that fits is found by halving.
// So a line costs a few measures, not one for each of its characters.
size_t FittingStart(std::string_view text, int widest, const TextWidth& width) {
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size(); i = ends.back()) ends.push_back(Utf8Step(text, i));
    size_t fitting = 0, over = ends.size();
    while (fitting < over) {
        const size_t middle = (fitting + over) / 2;
        if (width(text.substr(0, ends[middle])) <= widest)
            fitting = middle + 1;
        else
            over = middle;
    }
    return fitting == 0 ? 0 : ends[fitting - 1];
}

} // namespace

std::vector<std::string> BreakLines(std::string_view text, int widest, const TextWidth& width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view rest = text.substr(start, end - start);
        do {
            if (width(rest) <= widest) {
                lines.emplace_back(rest);
                break;
            }
            size_t fit = FittingStart(rest, widest, width);
            // The last space in what fits ends the line, but for one it starts with.
            // The space goes.
            const size_t space = rest.substr(0, fit).rfind(' ');
            if (fit == 0) fit = Utf8Step(rest, 0);
            size_t cut = fit;
            size_t skip = fit;
            if (space != std::string_view::npos && space > 0) {
                cut = space;
                skip = space + 1;
            }
            lines.emplace_back(rest.substr(0, cut));
            rest = rest.substr(skip);
        } while (!rest.empty());
        start = end + 1;
    }
    return lines;
}

} // namespace os::x11
