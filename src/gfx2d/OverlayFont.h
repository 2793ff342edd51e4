// A small bitmap font of our own for the frame-rate overlay, drawn straight
// into a 16-bit buffer: 5 × 8 glyphs on a 6-pixel advance, ASCII 32..126,
// each line 16 pixels high with the glyphs centred in it.
#pragma once
#include <cstdint>

#include "core/Geometry.h"

constexpr int32_t kOverlayAdvance = 6;     // pixels from one character to the next
constexpr int32_t kOverlayLineHeight = 16; // pixels from one line to the next

// The width in pixels of text drawn on one line.
int32_t OverlayTextWidth(const char* text);

// Draws text with the top left of its line at (x, y) in colour into a
// buffer of 16-bit pixels (pitch in bytes), clipped to the buffer and to
// clip (right and bottom exclusive; null: the whole buffer). Characters
// outside 32..126 are drawn as '?'. Only the glyphs' pixels change.
void DrawOverlayText(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                     const char* text, uint16_t colour, const Rect* clip = nullptr);
