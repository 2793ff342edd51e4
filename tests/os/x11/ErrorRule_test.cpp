#include "os/x11/ErrorRule.h"

#include <gtest/gtest.h>

namespace {

using os::x11::ErrorRule;

constexpr unsigned long kWindow = 0x400008, kProbed = 0x400010, kGc = 0x400020, kOther = 0x600001;
constexpr int kBadGc = 13, kBadMatch = 8;
// Two connections, SDL's and the message box's own: only compared, never used.
const void* const kSdl = reinterpret_cast<const void*>(0x1000);
const void* const kBox = reinterpret_cast<const void*>(0x2000);

// One error after another under one rule: the program's window watched,
// then another client destroys it, the close goes on making requests on it
// (the window already let go by the watch), and faults of other kinds and
// about other resources still reach the handler before; a trap passes over
// every error on its own connection, and only there.
TEST(X11ErrorRule, OnlyErrorsAboutTheProgramsWindowAGoneOneOrOnATrappedConnectionArePassedOver) {
    struct Step {
        const char* what;
        unsigned long watched, probed;
        const void* trapped; // null: no trap
        const void* connection;
        unsigned long resource;
        int code;
        bool passedOver;
        unsigned long lostAfter;
    };
    const Step steps[] = {
            {"a fault about another resource", kWindow, 0, nullptr, kSdl, kOther, kBadMatch, false, 0},
            {"no resource at all", kWindow, 0, nullptr, kSdl, 0, ErrorRule::kBadWindow, false, 0},
            {"any error about the program's window", kWindow, 0, nullptr, kSdl, kWindow, kBadMatch, true, 0},
            {"the library's drawing meets the window destroyed meanwhile", kWindow, 0, nullptr, kSdl, kWindow,
             ErrorRule::kBadDrawable, true, kWindow},
            {"the window destroyed under the program", kWindow, 0, nullptr, kSdl, kWindow, ErrorRule::kBadWindow, true,
             kWindow},
            {"a GC's fault after the loss", kWindow, 0, nullptr, kSdl, kGc, kBadGc, false, kWindow},
            {"the close's request on the gone window, let go", 0, 0, nullptr, kSdl, kWindow, ErrorRule::kBadDrawable,
             true, kWindow},
            {"another window's fault after the loss", 0, 0, nullptr, kSdl, kOther, ErrorRule::kBadWindow, false,
             kWindow},
            {"the window asked after found gone", 0, kProbed, nullptr, kSdl, kProbed, ErrorRule::kBadDrawable, true,
             kProbed},
            {"the window asked after, once more", 0, 0, nullptr, kSdl, kProbed, ErrorRule::kBadWindow, true, kProbed},
            {"any fault on a trapped connection", kWindow, 0, kSdl, kSdl, kGc, kBadGc, true, kProbed},
            {"a trap notes no window gone", kWindow, 0, kSdl, kSdl, kWindow, ErrorRule::kBadWindow, true, kProbed},
            {"a fault on the box's own connection", kWindow, 0, kBox, kBox, kOther, kBadMatch, true, kProbed},
            {"a fault on SDL's connection while the box's is trapped", kWindow, 0, kBox, kSdl, kOther, kBadMatch, false,
             kProbed},
            {"the trap over, its connection's faults go on", kWindow, 0, nullptr, kBox, kOther, kBadMatch, false,
             kProbed},
    };
    ErrorRule rule;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        rule.Watch(s.watched);
        rule.Probe(s.probed);
        if (s.trapped) rule.Trap(s.trapped);
        EXPECT_EQ(rule.PassOver(s.connection, s.resource, s.code), s.passedOver);
        if (s.trapped) rule.Untrap(s.trapped);
        EXPECT_EQ(rule.LostWindow(), s.lostAfter);
    }
}

// A trap opened inside another on the same connection ends without ending
// the outer one.
TEST(X11ErrorRule, TrapsOnAConnectionNest) {
    ErrorRule rule;
    rule.Trap(kSdl);
    rule.Trap(kSdl);
    rule.Untrap(kSdl);
    EXPECT_TRUE(rule.PassOver(kSdl, kOther, kBadMatch));
    rule.Untrap(kSdl);
    EXPECT_FALSE(rule.PassOver(kSdl, kOther, kBadMatch));
}

} // namespace
