// The system cursor the pointer was put at, resting on the screen. A
// window that moves under it (a window manager placing the window only
// after it showed, or moving it on its own) takes the pointer along to
// where the cursor now stands over it, until the cursor moves.
#pragma once
#include <cstdint>

class RestingCursor {
public:
    // The pointer was put at the cursor, which stands at x, y of the screen.
    void PutAt(int32_t x, int32_t y) {
        known_ = true;
        x_ = x;
        y_ = y;
    }
    // The cursor moved, or the window gave the mouse up: the pointer goes
    // its own way.
    void Moved() { known_ = false; }
    // Whether the cursor still rests where the pointer was put at it.
    bool RestsAt(int32_t x, int32_t y) const { return known_ && x == x_ && y == y_; }

private:
    bool known_ = false;
    int32_t x_ = 0, y_ = 0;
};
