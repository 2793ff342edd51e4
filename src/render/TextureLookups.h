// The lookups in the open level texture file that both renderers make: a
// texture by name, and the frame an animated or warped texture shows on the
// clock of the view being drawn.
#pragma once
#include <cstdint>

// Starts a view's clock: `millis` is the program clock for the animation
// frames of this view.
void SetTextureViewClock(uint64_t millis);
// The clock of the view being drawn.
uint64_t TextureViewClock();

// -1 without name records.
int32_t FindTextureByName(const char* name);
// The OpenGL texture name showing the texture now.
int32_t GetTextureFrame(int32_t texture);
// The frame the clock shows of a texture with `count` frames at `millis`.
int32_t ClockFrame(uint64_t millis, int32_t count, int32_t rate);
