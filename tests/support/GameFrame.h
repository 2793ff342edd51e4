// The frame size on the game object for tests that draw, place the pointer
// or choose a mode without a display set-up having chosen one (and so that
// none an earlier test chose stays).
#pragma once
#include "platform/Game.h"

// The program's 640 x 480 frame.
inline void SetGameFrame() {
    gGame.width = 640;
    gGame.height = 480;
}

// The same frame in 16 bits a pixel, as the level draws it.
inline void SetSixteenBitGameFrame() {
    SetGameFrame();
    gGame.realBitsPerPixel = 16;
}
