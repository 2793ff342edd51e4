/*
 * Drives each step of a user's session on the fake clock, from outside the level: key strokes go
 * into the scripted event source, and pointer motion and button presses go straight to the mouse.
 * Turn is the base step: whatever a turn presents, the clock moves on, so the loops that wait on
 * time (TurnUntil, LongTurn) always end. KeyLater and ClickLater only queue events with due times,
 * so they work even while a modal loop holds the level.
 */
#include "support/LevelDriver.h"

#include <gtest/gtest.h>

#include "os/Clock.h"
#include "os/headless/SyntheticEvents.h"
#include "support/TestClock.h"
#include "widgets/Widget.h"

namespace {

// What a turn that presents no frame takes.
constexpr uint32_t kBareTurnMs = 10;
// A turn longer than this had something modal standing in it.
constexpr uint32_t kLongTurnMs = 1000;
// How far apart the events of a stroke or a click are due.
constexpr uint32_t kKeyReleaseMs = 5, kClickStepMs = 30;
// Far enough to push the pointer to the screen's top left corner.
constexpr int32_t kToCorner = -4000;
// The most turns the pointer takes to reach a point.
constexpr int kPointTurns = 20;

// The pointer widget's on-screen position, which is what PointAt steers toward the target.
Point ScreenPos(ScriptedLevel& level) {
    Point at{};
    level.pointerWidget.GetScreenPos(&at);
    return at;
}

} // namespace

void LevelDriver::Turn(ScriptedLevel& level) const {
    const uint32_t shown = display_.PresentedCount();
    level.RunTurn();
    // A frame presented on the paced display already moved the clock; only a turn with no frame
    // adds its 10 ms here.
    if (display_.PresentedCount() == shown) os::Clock::Advance(kBareTurnMs);
}

void LevelDriver::Turns(ScriptedLevel& level, int n) const {
    for (int i = 0; i < n; ++i) Turn(level);
}

void LevelDriver::TurnUntil(ScriptedLevel& level, uint32_t start, uint32_t until) const {
    while (Now() - start < until) Turn(level);
}

uint32_t LevelDriver::LongTurn(ScriptedLevel& level, uint32_t within) const {
    const uint32_t from = Now();
    while (Now() - from < within) {
        const uint32_t t = Now();
        Turn(level);
        // The clock is read around a single turn, so a modal wait inside it shows up as one long
        // gap of more than a second.
        if (Now() - t > kLongTurnMs) return Now() - t;
    }
    return 0;
}

void LevelDriver::Key(ScriptedLevel& level, SDL_Scancode key, uint16_t mod) const {
    source_.PushKeyPress(key, mod);
    Turn(level);
}

void LevelDriver::KeyLater(SDL_Scancode key, uint32_t delayMs, uint16_t mod) const {
    source_.Push(os::headless::KeyEvent(key, true, mod), delayMs);
    // The release is due 5 ms after the press: with a delay of 200 ms, the press is due at 200 and
    // the release at 205.
    source_.Push(os::headless::KeyEvent(key, false, mod), delayMs + kKeyReleaseMs);
}

void LevelDriver::PointAt(ScriptedLevel& level, Point target) const {
    for (int i = 0; i < kPointTurns; ++i) {
        const Point at = ScreenPos(level);
        if (at == target) return;
        // The motion is relative, so it is the remaining distance: from (100, 50) toward (320,
        // 240) it is (220, 190).
        mouse_.Observe(os::headless::RelativeMotionEvent(target.x - at.x, target.y - at.y));
        // RunTurn rather than Turn, so only presented frames move the clock here.
        level.RunTurn();
    }
    // Fails the test if 20 turns did not bring the pointer onto the target.
    ASSERT_EQ(ScreenPos(level), target);
}

void LevelDriver::Button(ScriptedLevel& level, bool down) const {
    mouse_.Observe(os::headless::ButtonEvent(SDL_BUTTON_LEFT, down));
    level.RunTurn();
}

void LevelDriver::Click(ScriptedLevel& level, const Widget& widget) const {
    Rect r{};
    widget.GetScreenRect(&r);
    PointAt(level, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Button(level, true);
    Button(level, false);
}

void LevelDriver::ClickLater(Point at, uint32_t delayMs) const {
    // The large negative move pins the pointer at the corner, so the next relative move lands it
    // at `at`, counted from that corner; with a delay of 100, the events fall due at 100, 130, 160
    // and 190.
    source_.Push(os::headless::RelativeMotionEvent(kToCorner, kToCorner), delayMs);
    source_.Push(os::headless::RelativeMotionEvent(at.x, at.y), delayMs + kClickStepMs);
    source_.Push(os::headless::ButtonEvent(SDL_BUTTON_LEFT, true), delayMs + 2 * kClickStepMs);
    source_.Push(os::headless::ButtonEvent(SDL_BUTTON_LEFT, false), delayMs + 3 * kClickStepMs);
}
