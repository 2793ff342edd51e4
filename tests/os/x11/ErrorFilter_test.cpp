#include "os/x11/ErrorFilter.h"

#include <gtest/gtest.h>

namespace {

using os::x11::ErrorFilter;

constexpr unsigned long kWindow = 0x400008, kProbed = 0x400010, kGc = 0x400020, kOther = 0x600001;
constexpr int kBadGc = 13, kBadMatch = 8;

// One error after another on one filter: the program's window watched,
// then another client destroys it, the close goes on making requests on it
// (the window already let go by the watch), and faults of other kinds and
// about other resources still reach the handler before.
TEST(X11ErrorFilter, OnlyErrorsAboutTheProgramsWindowOrAGoneOneArePassedOver) {
    struct Step {
        const char* what;
        unsigned long watched, probed, resource;
        int code;
        bool passedOver;
        unsigned long lostAfter;
    };
    const Step steps[] = {
            {"a fault about another resource", kWindow, 0, kOther, kBadMatch, false, 0},
            {"no resource at all", kWindow, 0, 0, ErrorFilter::kBadWindow, false, 0},
            {"any error about the program's window", kWindow, 0, kWindow, kBadMatch, true, 0},
            {"the window destroyed under the program", kWindow, 0, kWindow, ErrorFilter::kBadWindow, true, kWindow},
            {"a GC's fault after the loss", kWindow, 0, kGc, kBadGc, false, kWindow},
            {"the close's request on the gone window, let go", 0, 0, kWindow, ErrorFilter::kBadDrawable, true, kWindow},
            {"another window's fault after the loss", 0, 0, kOther, ErrorFilter::kBadWindow, false, kWindow},
            {"the window asked after found gone", 0, kProbed, kProbed, ErrorFilter::kBadDrawable, true, kProbed},
            {"the window asked after, once more", 0, 0, kProbed, ErrorFilter::kBadWindow, true, kProbed},
    };
    ErrorFilter filter;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        filter.Watch(s.watched);
        filter.Probe(s.probed);
        EXPECT_EQ(filter.PassOver(s.resource, s.code), s.passedOver);
        EXPECT_EQ(filter.LostWindow(), s.lostAfter);
    }
}

} // namespace
