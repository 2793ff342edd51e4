// The emulated exclusive mouse: acquired only while the window has the
// focus, a 64-entry data ring of separate X, Y, wheel and button items in
// event order, an immediate state with relative or absolute axes, and lost
// input when the focus goes while acquired. Backends feed it events and say
// whether the window has the focus: os/sdl/SdlMouse, os/headless/HeadlessMouse.
// A device that gives positions only moves it by as much as its positions
// move (PointerPositionEvent), as a mouse's step would.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

union SDL_Event; // os's sources include SDL's header; users above os need not

namespace os {

enum class MouseObject : uint32_t { X, Y, Wheel, Button0, Button1, Button2 };

// One buffered item: a motion (relative axes: the step; absolute: the
// position after it) or a button (0x80 pressed, 0 released).
struct MouseItem {
    MouseObject object = MouseObject::X;
    int32_t data = 0;
    // A motion of a device that gives positions: where the cursor stands on
    // the screen after it, so that a pointer can stand where it points.
    bool pointed = false;
    int32_t atX = 0, atY = 0;
};

// Immediate state: relative axes give the motion since the last read,
// absolute axes the running position; buttons 0x80 while pressed.
struct MouseState {
    int32_t x = 0, y = 0, z = 0;
    uint8_t buttons[4] = {};
};

enum class MouseRead {
    Ok,
    Empty, // nothing buffered
    NotAcquired,
    InputLost, // the focus went while acquired: once, then NotAcquired
};

class MouseDevice {
public:
    static constexpr size_t kBufferSize = 64;

    virtual ~MouseDevice() = default;

    // Fails while the window has no focus (foreground mode); true when
    // already acquired.
    bool Acquire();
    void Unacquire();
    bool IsAcquired() const { return acquired_; }
    // Refused while acquired, as the axis mode is a device property.
    bool SetAbsoluteAxes(bool absolute);

    MouseRead GetItem(MouseItem& out);
    MouseRead GetState(MouseState& out);
    size_t Buffered() const { return count_; }

    // What the backends feed in. Motion and buttons count only while
    // acquired; focus loss while acquired makes the input lost.
    void Observe(const SDL_Event& event);
    void AddMotion(int32_t dx, int32_t dy);
    // The cursor's place on the screen: a step from the place before it is
    // motion unless a relative step came in between (a mouse's own step
    // moves the cursor too, and is counted once, as the step); the first
    // place after an acquire only sets where the next step counts from.
    void AddPosition(int32_t x, int32_t y);
    // Once after each acquire, for a device that gives positions (its last
    // motion was a place's): the cursor's place on the screen, where a
    // pointer taken up anew stands before the device moves.
    bool TakeNewPlace(int32_t* x, int32_t* y);
    void AddWheel(int32_t dz);
    void AddButton(int button, bool pressed);
    void OnFocusLost();

protected:
    virtual bool WindowHasFocus() const = 0;
    // Grabs the pointer (hidden, relative) while acquired.
    virtual void ApplyGrab(bool on) = 0;
    // Appends an item; a full ring drops the newest.
    void Push(MouseObject object, int32_t data);
    void Push(const MouseItem& item);

private:
    // A step, pointed: the cursor's place after it carried along.
    void AddStep(int32_t dx, int32_t dy, bool pointed);

    std::array<MouseItem, kBufferSize> ring_{};
    size_t head_ = 0;
    size_t count_ = 0;
    bool acquired_ = false;
    bool lost_ = false;
    bool absolute_ = false;
    int32_t absX_ = 0, absY_ = 0, absZ_ = 0; // running position, absolute mode only
    int32_t relX_ = 0, relY_ = 0, relZ_ = 0; // motion since the last state read
    // The cursor's last place while acquired, and whether a relative step
    // came since it was taken.
    bool placeKnown_ = false;
    bool steppedSincePlace_ = false;
    // The device's last motion was a place's, not a step; the place taken at
    // the last acquire is not handed out yet.
    bool pointing_ = false;
    bool newPlace_ = false;
    int32_t placeX_ = 0, placeY_ = 0;
    uint8_t buttons_[4] = {};
};

} // namespace os
