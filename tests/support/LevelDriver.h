// Drives a scripted level as a user would: turns on the fake clock, key
// strokes through the window's event source, the pointer and its button
// through the mouse. Made once per fixture over the display the level
// presents on, the fixture's event source and its mouse.
#pragma once
#include <cstdint>

#include "core/Geometry.h"
#include "os/headless/HeadlessDisplay.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/ScriptedEventSource.h"
#include "support/LevelFixture.h"

class Widget;

class LevelDriver {
public:
    LevelDriver(const os::HeadlessDisplay& display, os::headless::ScriptedEventSource& source,
                os::headless::HeadlessMouse& mouse)
        : display_(display), source_(source), mouse_(mouse) {}

    // One turn; it takes time also when it presents no frame (a replay turn
    // with no position due), as it would on a real clock.
    void Turn(ScriptedLevel& level) const;
    void Turns(ScriptedLevel& level, int n) const;
    // Turns until the clock reaches until (counted from start).
    void TurnUntil(ScriptedLevel& level, uint32_t start, uint32_t until) const;
    // Turns until one of them takes longer than a second (something modal
    // stood in it); its length, or 0 when none did within the time.
    uint32_t LongTurn(ScriptedLevel& level, uint32_t within) const;

    // A key stroke and the turn that takes it.
    void Key(ScriptedLevel& level, SDL_Scancode key, uint16_t mod = KMOD_NONE) const;
    // A key stroke due delayMs from now (its release 5 ms later), for the
    // turns to come, or for a modal loop inside one of them.
    void KeyLater(SDL_Scancode key, uint32_t delayMs, uint16_t mod = KMOD_NONE) const;

    // Moves the pointer by the mouse, a turn at a time, onto the point.
    void PointAt(ScriptedLevel& level, Point target) const;
    // The left button down or up, and the turn that takes it.
    void Button(ScriptedLevel& level, bool down) const;
    // The pointer onto the middle of the widget, and a left click there.
    void Click(ScriptedLevel& level, const Widget& widget) const;
    // Events due delayMs from now: the pointer to the top left corner, then
    // to (x, y), and a left click there. They reach the mouse only through
    // the fixture's event observer.
    void ClickLater(Point at, uint32_t delayMs) const;

private:
    const os::HeadlessDisplay& display_;
    os::headless::ScriptedEventSource& source_;
    os::headless::HeadlessMouse& mouse_;
};
