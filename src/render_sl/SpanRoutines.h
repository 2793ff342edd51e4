// The span routines: the innermost loop of the software renderer. Each draws
// one run of one surface on one scanline into the frame, through the table
// gSpanTable (32 rows by 16 slots; the row says how the surface is drawn, the
// slot is log2 of the surface's texel row width).
#pragma once
#include <array>
#include <cstdint>

#include "core/Vector3.h"

struct SurfaceRecord;

// Draws columns x0 .. x1 - 1 of scanline y (nothing when x1 <= x0) from the
// first three gradients: s/z, t/z and 1/z, each the change per column, the
// change per scanline and the value at column 0 of scanline 0.
using SpanRoutine = void (*)(int32_t y, int32_t x0, int32_t x1, const Vector3* gradients);

constexpr int kSpanTableRows = 32;
constexpr int kSpanTableSlots = 16;
constexpr int kSpanTextureSlots = 9; // slots 0 to 8: row widths 1 to 256

// Rows of gSpanTable at full resolution; the half-resolution rows (each
// column two pixels wide) are the same kinds at row + kSpanRowHalf.
constexpr int kSpanRowOpaque = 0;
constexpr int kSpanRowWarped = 1;
constexpr int kSpanRowSolid = 2;
constexpr int kSpanRowOpaqueCopy = 4; // the model pass: the same pixels as rows 0 and 1
constexpr int kSpanRowWarpedCopy = 5;
constexpr int kSpanRowSolidCopy = 6;
constexpr int kSpanRowKeyed = 8;
constexpr int kSpanRowBlend565 = 9;
constexpr int kSpanRowBlendWarped565 = 10;
constexpr int kSpanRowBlendSolid565 = 11;
constexpr int kSpanRowBlend555 = 12;
constexpr int kSpanRowBlendWarped555 = 13;
constexpr int kSpanRowSolid555 = 14; // 5-5-5 see-through solid surfaces are drawn opaque
constexpr int kSpanRowHalf = 16;

// Entry row * 16 + slot. Empty entries hold DrawSpanNone, never null.
extern const std::array<SpanRoutine, kSpanTableRows * kSpanTableSlots> gSpanTable;

// Draws nothing: the routine of every empty entry.
void DrawSpanNone(int32_t y, int32_t x0, int32_t x1, const Vector3* gradients);

// Per-span state, set by the scan conversion before each call (see
// SetSpanSurface) and only read by the routines.
extern const uint16_t* gSpanTexels;   // texel (0, 0) as the routines address it
extern const int32_t* gSpanWarpTable; // 256 signed 16.16 displacements; warped rows
extern uint32_t gSpanWrapMaskS;       // wrap width - 1; warped rows
extern uint32_t gSpanWrapMaskT;       // wrap height - 1; warped rows
extern uint16_t gSpanColor;           // solid rows
// Texel columns and rows of the surface: the direct rows clamp every segment
// sample to [0, width) x [0, height), so no read leaves the surface buffer.
extern int32_t gSpanTexelWidth;
extern int32_t gSpanTexelHeight;

// The drawing target: pixel of column x on scanline y is
// gSpanTarget[gScanlineOffsets[y] + x] (half resolution: + 2x and 2x + 1).
// The target is the viewport's target pointer, set with the scanline offsets.
extern uint16_t* gSpanTarget;
// Largest drawing area (1600x1200 with a warp border of 16 on every side)
// plus guard entries.
constexpr int kScanlineCapacity = 1232 + 8;
extern int32_t gScanlineOffsets[kScanlineCapacity];

// Entry i = 1 / (i + 1): the short last segment divides by its length.
extern const float gSpanReciprocals[33];

// v * 65536 rounded to the nearest integer, ties to even, low 32 bits: the
// double pattern of v + 1.5 * 2^36, without touching the rounding mode.
int32_t SpanFixed(double v);

// Sets the per-span state from a surface record: texels one row past the
// upper guard row for a lit surface, the texture's own texels for a warped
// one; warpRow is the surface's warp row (used only when it is warped).
void SetSpanSurface(const SurfaceRecord& record, const int32_t* warpRow);
