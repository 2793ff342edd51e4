// The yardsticks the frame bench measures frames against: a plain affine
// textured fill of every pixel and a copy of the frame. Compiled with a
// fixed optimisation in every build, so that their figures mean the same
// whatever the build's own flags.
#pragma once
#include <cstdint>

// One affine textured fill of every pixel from a 256 x 256 texture, turned
// by `turn` (radians) so that it is no copy.
void AffineTexturedFill(uint16_t* pixels, int32_t width, int32_t height, double turn);

// A copy of a width x height frame of 16-bit pixels.
void CopyFrame(uint16_t* to, const uint16_t* from, int32_t width, int32_t height);
