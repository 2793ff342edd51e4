/*
 * Keeps the stack of trapped connections and the watched, probed and lost windows, and decides
 * from them whether an error is passed over.
 */
#include "os/x11/ErrorRule.h"

#include <algorithm>

namespace os::x11 {

void ErrorRule::Untrap(const void* connection) {
    const auto last = std::find(trapped_.rbegin(), trapped_.rend(), connection);
    // The last matching entry is erased, so nested traps on one connection unwind one at a time.
    if (last != trapped_.rend()) trapped_.erase(std::next(last).base());
}

bool ErrorRule::PassOver(const void* connection, unsigned long resource, int code) {
    if (std::find(trapped_.begin(), trapped_.end(), connection) != trapped_.end()) return true;
    if (resource == 0) return false;
    const bool aboutWindow = resource == watched_ || resource == probed_;
    if (aboutWindow && (code == kBadWindow || code == kBadDrawable)) lost_ = resource;
    return aboutWindow || resource == lost_;
}

} // namespace os::x11
