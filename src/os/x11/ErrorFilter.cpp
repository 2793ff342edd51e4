/*
 * Decides for each error whether to pass it over, and notes as lost a watched or probed window
 * reported missing.
 */
#include "os/x11/ErrorFilter.h"

namespace os::x11 {

bool ErrorFilter::PassOver(unsigned long resource, int code) {
    if (resource == 0) return false;
    const bool aboutWindow = resource == watched_ || resource == probed_;
    if (aboutWindow && (code == kBadWindow || code == kBadDrawable)) lost_ = resource;
    return aboutWindow || resource == lost_;
}

} // namespace os::x11
