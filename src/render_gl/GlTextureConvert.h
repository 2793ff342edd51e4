// The conversion of the texture file's textures into the texel layouts the
// OpenGL renderer uploads, without OpenGL: palette colours through the
// gamma ramps, sides fitted to powers of two, colour keys, translucency
// and the sixteen precomputed frames of a warped texture.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "render_gl/GlMipmaps.h"
#include "world/KelFile.h"

// Per palette: the colour of each entry through the gamma ramps, in the
// texture type's byte order, and its 5-5-5 value (first byte in bits 0-4).
struct GlPaletteTables {
    uint8_t colour[KEL_MAX_PALETTES][256][3];
    uint16_t rgb5[KEL_MAX_PALETTES][256];
};
void BuildGlPaletteTables(const uint8_t palettes[][KEL_PALETTE_BYTES], int32_t count, const uint8_t ramps[3][256],
                          int32_t textureType, GlPaletteTables* out);
// alpha by brightness: trunc(255 x ((i + 0.5) / 255.5)^0.3).
void BuildTranslucencyCurve(uint8_t curve[256]);

// How a texture's frames are made.
struct GlTextureForm {
    int32_t width = 0; // fitted down to powers of two
    int32_t height = 0;
    bool sixteenBit = false;
    bool keyed = false; // only palette textures that are not warped
    bool translucent = false;
    bool warped = false;
    // The record asks for a key that a 16-bit texture cannot have.
    bool keyDropped = false;
    int32_t frames = 0; // 16 for a warped texture, else its frame count
    bool hasAlpha = false;
    int32_t bytesPerTexel = 3; // of the finished chain: 4 with alpha, 2 under TT_RGB5, else 3
};
GlTextureForm ClassifyGlTexture(const KelTexture& t, int32_t textureType, int32_t maxTextureSize, int32_t aspect8);

// Reads the whole source chain of a frame (one or two bytes per texel,
// level after level) from the texture file. False when a level would
// pass the record's bytes per frame or the end of the file.
bool ReadKelChain(FILE* file, const KelTexture& t, int32_t frame, std::vector<uint8_t>* out);

// Nearest sampling of each level of a (dw x dh) chain from the same level
// of a (sw x sh) chain of texels of the given size.
void ResampleChain(const uint8_t* source, int32_t sw, int32_t sh, int32_t texelBytes, int32_t dw, int32_t dh,
                   uint8_t* dest);

// One level of a warped texture (w x h three-byte texels, powers of two)
// warped in place by rows then columns; scratch holds w x h texels.
void WarpTextureFrame(uint8_t* image, uint8_t* scratch, int32_t width, int32_t height, float phase, int level);

// Converts textures of the open texture file frame by frame, reusing its
// buffers from one frame to the next.
class GlTextureConverter {
public:
    // Builds the tables from the file's palettes and the 8-bit ramps.
    GlTextureConverter(int32_t textureType, const uint8_t ramps[3][256]);

    // Frame f (0 .. form.frames - 1) of the texture as the chain to define,
    // form.bytesPerTexel per texel. False on a short read or a palette the
    // file does not hold.
    bool MakeFrame(FILE* file, const KelTexture& t, const GlTextureForm& form, int32_t frame,
                   std::vector<uint8_t>* chain);

    const GlPaletteTables& Tables() const { return *tables_; }
    const uint8_t* Curve() const { return curve_; }

private:
    void ConvertTexels(const KelTexture& t, const GlTextureForm& form, const uint8_t* source, size_t texels,
                       uint8_t* out) const;

    int32_t textureType_;
    std::unique_ptr<GlPaletteTables> tables_;
    uint8_t curve_[256];
    std::vector<uint8_t> source_, fitted_, scratch_, wide_;
};
