// One frame of one texture at one mip level: the form in which the surface
// cache and the block builders see a texture page.
#pragma once
#include <cstdint>

// Texture surface flags of the level texture file.
enum : uint32_t {
    kTextureColorKey = 1,   // texel 255 is transparent
    kTextureSeeThrough = 2, // drawn 50% see-through
    kTextureNoTexels = 4,   // never drawn
    kTextureSolidColor = 8, // drawn in the texture's colour
    kTextureSky = 16,       // not drawn; makes the sky box visible
};

// Palette index of a texture whose texels are 16-bit pixels.
constexpr int32_t kPalette16Bit = 255;

struct TextureView {
    int32_t texture = 0;
    int32_t mip = 0;
    int32_t frame = 0;
    uint32_t flags = 0;
    uint16_t solidColor = 0; // pixel of the display's format
    int32_t width = 0;       // size at this mip
    int32_t height = 0;
    // First texel of this frame at this mip: one palette index per byte, or
    // (palette 255) one 16-bit pixel of the display's format per two bytes.
    const uint8_t* texels = nullptr;
    int32_t palette = 0;
    uint8_t warpStyle = 0; // 0 when not warped
};
