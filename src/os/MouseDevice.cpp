/*
 * Turns backend events into the emulated mouse's two views: Observe dispatches SDL events to
 * AddMotion, AddPosition, AddWheel, AddButton and OnFocusLost, and each adds to the running axis
 * counters read by GetState and to the ring read by GetItem. A device that gives only positions
 * goes through AddPosition, which turns successive places into steps for AddStep and tags the
 * items with the cursor's place. Nothing is recorded unless acquired. Acquire restarts the
 * relative counters and place tracking, and Unacquire empties the ring and releases the buttons.
 * Losing the focus while acquired leaves one InputLost for the next read.
 */
#include "os/MouseDevice.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <climits>

#include "os/EventSource.h"

namespace os {

namespace {

// Narrows a 64-bit difference of places to int32 by saturating instead of wrapping: a jump from
// INT32_MIN to INT32_MAX (2^32-1) gives INT32_MAX.
int32_t ClampStep(int64_t step) { return static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX)); }

} // namespace

bool MouseDevice::Acquire() {
    if (acquired_) return true;
    if (!WindowHasFocus()) return false;
    // The absolute running position is kept across acquires. Only the relative counters and the
    // place tracking start over, and newPlace_ lets TakeNewPlace hand out the first place once.
    acquired_ = true;
    lost_ = false;
    relX_ = relY_ = relZ_ = 0;
    placeKnown_ = steppedSincePlace_ = false;
    newPlace_ = true;
    ApplyGrab(true);
    return true;
}

void MouseDevice::Unacquire() {
    // Cleared even when not acquired, so an explicit Unacquire drops a pending InputLost.
    // OnFocusLost sets lost_ only after its own Unacquire call for that reason.
    lost_ = false;
    if (!acquired_) return;
    acquired_ = false;
    head_ = count_ = 0;
    for (uint8_t& b : buttons_) b = 0;
    ApplyGrab(false);
}

bool MouseDevice::SetAbsoluteAxes(bool absolute) {
    if (acquired_) return false;
    absolute_ = absolute;
    return true;
}

MouseRead MouseDevice::GetItem(MouseItem& out) {
    // InputLost is reported once, before anything else. Since acquired_ is already false by then,
    // later reads give NotAcquired.
    if (lost_) {
        lost_ = false;
        return MouseRead::InputLost;
    }
    if (!acquired_) return MouseRead::NotAcquired;
    if (count_ == 0) return MouseRead::Empty;
    out = ring_[head_];
    head_ = (head_ + 1) % kBufferSize;
    --count_;
    return MouseRead::Ok;
}

MouseRead MouseDevice::GetState(MouseState& out) {
    if (lost_) {
        lost_ = false;
        return MouseRead::InputLost;
    }
    if (!acquired_) return MouseRead::NotAcquired;
    if (absolute_) {
        out.x = absX_;
        out.y = absY_;
        out.z = absZ_;
    } else {
        out.x = relX_;
        out.y = relY_;
        out.z = relZ_;
    }
    // The relative counters restart at every successful read, also in absolute mode. buttons_[3]
    // is never set by AddButton, so out.buttons[3] stays 0.
    relX_ = relY_ = relZ_ = 0;
    for (int i = 0; i < 4; ++i) out.buttons[i] = buttons_[i];
    return MouseRead::Ok;
}

void MouseDevice::Push(MouseObject object, int32_t data) { Push(MouseItem{object, data}); }

void MouseDevice::Push(const MouseItem& item) {
    // count_ never exceeds kBufferSize: once the ring is full, new items are lost and the older
    // ones stay.
    if (count_ == kBufferSize) return;
    ring_[(head_ + count_) % kBufferSize] = item;
    ++count_;
}

void MouseDevice::AddMotion(int32_t dx, int32_t dy) { AddStep(dx, dy, false); }

void MouseDevice::AddStep(int32_t dx, int32_t dy, bool pointed) {
    if (!acquired_) return;
    // Only a nonzero step records whether it came from a place, and it cancels the place waiting
    // for TakeNewPlace.
    if (dx != 0 || dy != 0) {
        pointing_ = pointed;
        // The step itself says where the pointer goes now.
        newPlace_ = false;
    }
    relX_ += dx;
    relY_ += dy;
    if (absolute_) {
        absX_ += dx;
        absY_ += dy;
    }
    // For pointed steps AddPosition has already stored the new place, so the item carries where
    // the cursor stands after the step. X and Y go in as separate items, and zero components are
    // skipped.
    const int32_t atX = pointed ? placeX_ : 0, atY = pointed ? placeY_ : 0;
    if (dx != 0) Push(MouseItem{MouseObject::X, absolute_ ? absX_ : dx, pointed, atX, atY});
    if (dy != 0) Push(MouseItem{MouseObject::Y, absolute_ ? absY_ : dy, pointed, atX, atY});
}

void MouseDevice::AddPosition(int32_t x, int32_t y) {
    if (!acquired_) return;
    // Counts only from a known place with no relative motion in between. Places (10,10) then
    // (13,8) give the step (3,-2), while the first place after Acquire only records where counting
    // starts.
    const bool counts = placeKnown_ && !steppedSincePlace_;
    const int64_t dx = static_cast<int64_t>(x) - placeX_, dy = static_cast<int64_t>(y) - placeY_;
    placeKnown_ = true;
    steppedSincePlace_ = false;
    placeX_ = x;
    placeY_ = y;
    if (counts) AddStep(ClampStep(dx), ClampStep(dy), true);
}

bool MouseDevice::TakeNewPlace(int32_t* x, int32_t* y) {
    // True only if a place has come since Acquire, no nonzero step has come since then, and the
    // last nonzero step seen (before that acquire) was pointed.
    if (!acquired_ || !newPlace_ || !pointing_ || !placeKnown_) return false;
    newPlace_ = false;
    *x = placeX_;
    *y = placeY_;
    return true;
}

void MouseDevice::AddWheel(int32_t dz) {
    if (!acquired_ || dz == 0) return;
    relZ_ += dz;
    if (absolute_) absZ_ += dz;
    // In absolute mode the item carries the running wheel position instead of the step.
    Push(MouseObject::Wheel, absolute_ ? absZ_ : dz);
}

void MouseDevice::AddButton(int button, bool pressed) {
    if (!acquired_ || button < 0 || button > 2) return;
    const uint8_t state = pressed ? 0x80 : 0;
    // A repeat of the current state pushes nothing. Index 2 maps to Button0 + 2, that is Button2.
    if (buttons_[button] == state) return;
    buttons_[button] = state;
    Push(static_cast<MouseObject>(static_cast<uint32_t>(MouseObject::Button0) + static_cast<uint32_t>(button)), state);
}

void MouseDevice::OnFocusLost() {
    if (!acquired_) return;
    Unacquire();
    lost_ = true;
}

void MouseDevice::Observe(const SDL_Event& event) {
    // Checked before the switch because the type comes from a function rather than a constant;
    // motion.x/y carry the place.
    if (event.type == PointerPositionEventType()) {
        AddPosition(event.motion.x, event.motion.y);
        return;
    }
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Marks the relative motion so that the next place does not count the same movement a
            // second time.
            if (event.motion.xrel != 0 || event.motion.yrel != 0) steppedSincePlace_ = true;
            AddMotion(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_LEFT)
                AddButton(0, down);
            else if (event.button.button == SDL_BUTTON_RIGHT)
                AddButton(1, down);
            else if (event.button.button == SDL_BUTTON_MIDDLE)
                AddButton(2, down);
            break;
        }
        case SDL_MOUSEWHEEL:
            // Each SDL wheel notch becomes 120 units.
            AddWheel(event.wheel.y * 120);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) OnFocusLost();
            break;
        default:
            break;
    }
}

} // namespace os
