// The block builders: fill a surface buffer with a face's texture at one mip
// level, lit by the light maps of up to four styles, as 16-bit pixels of the
// display's format through the palette light tables.
#pragma once
#include <array>
#include <cstdint>

#include "render_sl/FaceLightInfo.h"
#include "render_sl/TextureView.h"

// Writes (h + 2) rows of R texels at texels, h = extent t >> mip,
// R = 2^(sizeClass - mip); surface texel (x, y) lands in row y + 1, column x;
// rows 0 and h + 1 copy rows 1 and h; columns w .. R - 1 stay as they are.
using SurfaceBuilder = void (*)(uint16_t* texels, const TextureView& view, const FaceLightInfo& info);

// Entry (style count - 1) + 4 * mip. The coloured family lights red, green
// and blue apart; the one-channel family serves faces whose every style is
// white-only (bit 7 of the style byte).
extern const std::array<SurfaceBuilder, 16> gSurfaceBuildersRgb;
extern const std::array<SurfaceBuilder, 16> gSurfaceBuildersMono;

// Copies the 16-bit texels of a texture (palette 255) unlit, with the same
// wrap and guard rows: the palette light levels have no meaning for them.
void BuildSurfaceCopy16(uint16_t* texels, const TextureView& view, const FaceLightInfo& info);

// Chooses the builder for the view and the face and runs it: the 16-bit copy
// for palette 255, else the one-channel builder when every style is mono,
// else the coloured one. Returns false (writing nothing) when the view's
// palette has no light table or the face's sizes cannot be built.
bool BuildSurfaceTexels(uint16_t* texels, const TextureView& view, const FaceLightInfo& info);

// True when the builders can fill a surface of this face from this view: a
// positive extent of at most 256 texels, a row width that holds the surface
// at the view's mip, a texture of at least one texel.
bool SurfaceBuildable(const TextureView& view, const FaceLightInfo& info);

// The light clamp: index -1024 .. 1279 (gLightClamp[i] for a signed i);
// 0 below 0, the index itself for 0 .. 63, 63 above.
extern const uint8_t* const gLightClamp;

// Buffer size, in texels, of a lit surface of this face at this mip.
int32_t SurfaceBufferTexels(const FaceLightInfo& info, int32_t mip);
