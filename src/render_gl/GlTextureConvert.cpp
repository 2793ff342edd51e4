/*
 * Turns records of the texture file into upload-ready mip chains without OpenGL. ClassifyGlTexture
 * settles a texture's form once. GlTextureConverter builds the palette tables and alpha curve at
 * construction. For each frame, MakeFrame reads the stored chain, resamples it to the fitted sides
 * and converts indices or 16-bit texels through ConvertTexels. It then warps the chain when needed
 * and finally widens it to four bytes or packs it to two. The converter's vectors persist between
 * calls, so later frames reuse their storage.
 */
#include "render_gl/GlTextureConvert.h"

#include <cmath>
#include <cstring>

#include "render_gl/GlOptions.h"
#include "render_gl/GlTextures.h"

namespace {

constexpr float kTurn = 6.283184f;

// Takes the top five bits of each byte, the first byte landing in bits 0-4 and the third in bits
// 10-14; bit 15 stays clear.
uint16_t Pack555(const uint8_t* e) { return uint16_t((e[2] >> 3) << 10 | (e[1] >> 3) << 5 | (e[0] >> 3)); }

// One blend step of the warp: (p0 x (65536 - f) + p1 x f) >> 16 per byte.
void Blend(const uint8_t* p0, const uint8_t* p1, uint32_t f, uint8_t* out) {
    for (int c = 0; c < 3; ++c) out[c] = uint8_t((uint32_t(p0[c]) * (65536u - f) + uint32_t(p1[c]) * f) >> 16);
}

// The whole and the fractional (16.16) part of a warp offset.
void SplitOffset(float d, int32_t* whole, uint32_t* fraction) {
    // Floor rather than truncation, so an offset of -1.25 splits into -2 and a fraction of 0.75,
    // that is 49152.
    const float i = std::floor(d);
    *whole = int32_t(i);
    *fraction = uint32_t((d - i) * 65536.0f);
    // Caps the fraction at one whole step so that 65536 - f in Blend stays non-negative.
    if (*fraction > 65536u) *fraction = 65536u;
}

} // namespace

void BuildGlPaletteTables(const uint8_t palettes[][KEL_PALETTE_BYTES], int32_t count, const uint8_t ramps[3][256],
                          int32_t textureType, GlPaletteTables* out) {
    // Tables hold at most KEL_MAX_PALETTES palettes; rows past count are left unfilled.
    if (count > KEL_MAX_PALETTES) count = KEL_MAX_PALETTES;
    for (int32_t p = 0; p < count; ++p)
        for (int i = 0; i < 256; ++i) {
            const uint8_t* stored = &palettes[p][i * 3]; // blue, green, red
            // Each channel goes through its own ramp, indexed by the stored byte.
            const uint8_t r = ramps[0][stored[2]], g = ramps[1][stored[1]], b = ramps[2][stored[0]];
            uint8_t* e = out->colour[p][i];
            // Only TT_BGR swaps; every other type, TT_RGB5 included, keeps red first, which
            // Pack555 then puts in bits 0-4.
            if (textureType == TT_BGR) {
                e[0] = b;
                e[1] = g;
                e[2] = r;
            } else {
                e[0] = r;
                e[1] = g;
                e[2] = b;
            }
            out->rgb5[p][i] = Pack555(e);
        }
}

void BuildTranslucencyCurve(uint8_t curve[256]) {
    for (int i = 0; i < 256; ++i) {
        // Brightness 0 gives 39, since 0.5 / 255.5 raised to 0.3 is about 0.154, and 255 gives
        // 255; the 0.3 power lifts dark values steeply.
        const double v = std::trunc(255.0 * std::pow((i + 0.5) / 255.5, 0.3));
        curve[i] = uint8_t(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v);
    }
}

GlTextureForm ClassifyGlTexture(const KelTexture& t, int32_t textureType, int32_t maxTextureSize, int32_t aspect8) {
    GlTextureForm form;
    form.width = t.width;
    form.height = t.height;
    // Sides are fitted down with enlarge 0, so a 100 x 64 texture becomes 64 x 64 under a large
    // enough maximum.
    FitTextureSize(&form.width, &form.height, 0, maxTextureSize, aspect8);
    form.sixteenBit = t.palette == KEL_PALETTE_16BIT;
    // Only single-frame textures with a warp style are warped; an animated one keeps its stored
    // frames.
    form.warped = t.warpStyle != 0 && t.frameCount == 1;
    // The key is a palette index, and the warp blends three-byte texels:
    // neither a 16-bit nor a warped texture keeps it.
    form.keyDropped = (t.flags & KEL_COLOR_KEY) && form.sixteenBit;
    form.keyed = (t.flags & KEL_COLOR_KEY) && !form.sixteenBit && !form.warped;
    // A keyed texture's alpha is its key.
    form.translucent = (t.flags & KEL_SEE_THROUGH) && !form.keyed;
    // A warped texture gets 16 frames, made in MakeFrame from its one stored frame at 16 phases.
    form.frames = form.warped ? 16 : t.frameCount;
    form.hasAlpha = form.keyed || form.translucent;
    // Matches what MakeFrame finally produces: keyed and translucent chains are four bytes even
    // under TT_RGB5.
    form.bytesPerTexel = form.hasAlpha ? 4 : textureType == TT_RGB5 ? 2 : 3;
    return form;
}

bool ReadKelChain(FILE* file, const KelTexture& t, int32_t frame, std::vector<uint8_t>* out) {
    if (!file || t.width <= 0 || t.height <= 0 || frame < 0) return false;
    const uint64_t bytes = KelBytesPerTexel(t);
    // A 16-bit texture without a cycle byte has a row before and after
    // each level.
    const bool padded = t.palette == KEL_PALETTE_16BIT && t.warpStyle == 0;
    const int32_t levels = MipLevelCount(t.width, t.height);
    // needed counts the padding rows as well, texelBytes only the texels that are kept.
    uint64_t needed = 0, texelBytes = 0;
    for (int l = 0; l < levels; ++l) {
        const uint64_t w = uint64_t(MipSide(t.width, l)), h = uint64_t(MipSide(t.height, l));
        needed += (padded ? 2 * w * bytes : 0) + w * h * bytes;
        texelBytes += w * h * bytes;
    }
    // A chain longer than one frame's stride would run into the next frame, so it is refused.
    if (needed > t.bytesPerFrame) return false;
    const uint64_t start = uint64_t(t.dataOffset) + uint64_t(t.bytesPerFrame) * uint64_t(frame);
    // The offset must fit in 32 bits so the long passed to fseek holds it on any platform.
    if (start > uint64_t(INT32_MAX)) return false;
    std::vector<uint8_t> frameBytes(needed);
    if (std::fseek(file, long(start), SEEK_SET) != 0) return false;
    // A read cut short by the end of the file fails here.
    if (std::fread(frameBytes.data(), 1, needed, file) != needed) return false;
    out->resize(texelBytes);
    const uint8_t* from = frameBytes.data();
    uint8_t* to = out->data();
    for (int l = 0; l < levels; ++l) {
        const uint64_t w = uint64_t(MipSide(t.width, l)), h = uint64_t(MipSide(t.height, l));
        // Skips the padding row before each level and, below, the one after, so out holds the
        // levels back to back.
        if (padded) from += w * bytes;
        std::memcpy(to, from, w * h * bytes);
        from += w * h * bytes;
        to += w * h * bytes;
        if (padded) from += w * bytes;
    }
    return true;
}

void ResampleChain(const uint8_t* source, int32_t sw, int32_t sh, int32_t texelBytes, int32_t dw, int32_t dh,
                   uint8_t* dest) {
    const int32_t sourceLevels = MipLevelCount(sw, sh);
    const size_t tb = size_t(texelBytes);
    // Runs only while both chains have a level.
    for (int l = 0; l < MipLevelCount(dw, dh) && l < sourceLevels; ++l) {
        const int32_t slw = MipSide(sw, l), slh = MipSide(sh, l), dlw = MipSide(dw, l), dlh = MipSide(dh, l);
        // Steps are 16.16: a 64-texel source row sampled into 32 gives stepX 131072, so
        // destination x 5 reads source x 10.
        const int64_t stepX = int64_t(slw) * 65536 / dlw, stepY = int64_t(slh) * 65536 / dlh;
        for (int32_t y = 0; y < dlh; ++y) {
            const int64_t sy = (int64_t(y) * stepY) >> 16;
            for (int32_t x = 0; x < dlw; ++x) {
                const int64_t sx = (int64_t(x) * stepX) >> 16;
                std::memcpy(dest + (size_t(y) * size_t(dlw) + size_t(x)) * tb,
                            source + (size_t(sy) * size_t(slw) + size_t(sx)) * tb, tb);
            }
        }
        // Both pointers move past the level just done, as each chain stores its levels
        // contiguously.
        source += size_t(slw) * size_t(slh) * tb;
        dest += size_t(dlw) * size_t(dlh) * tb;
    }
}

void WarpTextureFrame(uint8_t* image, uint8_t* scratch, int32_t width, int32_t height, float phase, int level) {
    if (width <= 0 || height <= 0) return;
    // The amplitude is 2 sin(phase) texels at level 0 and halves at each level, keeping the wave
    // the same size relative to the texture.
    const float a = 2.0f * std::sin(phase) / float(1 << level);
    const int32_t wm = width - 1, hm = height - 1;
    for (int32_t y = 0; y < height; ++y) {
        int32_t i;
        uint32_t f;
        // Each row shifts sideways by a sine of its position scaled by kTurn / height; the
        // offset's fraction blends two neighbouring texels.
        SplitOffset(a * std::sin(float(y) * kTurn / float(height)), &i, &f);
        const uint8_t* row = image + size_t(y) * size_t(width) * 3;
        // Indices wrap by masking with width - 1, which needs power-of-two sides: at width 64, x
        // 63 with offset 2 reads texels 1 and 2.
        for (int32_t x = 0; x < width; ++x)
            Blend(row + size_t((x + i) & wm) * 3, row + size_t((x + i + 1) & wm) * 3, f,
                  scratch + (size_t(y) * size_t(width) + size_t(x)) * 3);
    }
    // The second pass reads the row-warped scratch and writes back into image, shifting each
    // column vertically the same way.
    for (int32_t x = 0; x < width; ++x) {
        int32_t i;
        uint32_t f;
        SplitOffset(a * std::sin(float(x) * kTurn / float(width)), &i, &f);
        for (int32_t y = 0; y < height; ++y)
            Blend(scratch + (size_t((y + i) & hm) * size_t(width) + size_t(x)) * 3,
                  scratch + (size_t((y + i + 1) & hm) * size_t(width) + size_t(x)) * 3, f,
                  image + (size_t(y) * size_t(width) + size_t(x)) * 3);
    }
}

GlTextureConverter::GlTextureConverter(int32_t textureType, const uint8_t ramps[3][256])
    : textureType_(textureType), tables_(new GlPaletteTables()) {
    // Reads the globally loaded header and palettes, so the texture file must be loaded before a
    // converter is built.
    BuildGlPaletteTables(gKelPalettes, int32_t(gKelHeader.paletteCount), ramps, textureType, tables_.get());
    BuildTranslucencyCurve(curve_);
}

void GlTextureConverter::ConvertTexels(const KelTexture& t, const GlTextureForm& form, const uint8_t* source,
                                       size_t texels, uint8_t* out) const {
    const bool bgr = textureType_ == TT_BGR;
    // A 16-bit record's palette field is not an index, so 0 keeps the lookups in range; the 16-bit
    // paths below do not read the tables.
    const uint8_t palette = form.sixteenBit ? 0 : t.palette;
    if (form.keyed) {
        for (size_t i = 0; i < texels; ++i, out += 4) {
            const uint8_t index = source[i];
            std::memcpy(out, tables_->colour[palette][index], 3);
            // Palette index 255 is the key and becomes fully transparent; every other index is
            // opaque.
            out[3] = index == 255 ? 0 : 255;
        }
        return;
    }
    // Two-byte output is only for plain opaque textures: translucent ones need three bytes before
    // alpha is added, and warped ones are warped at three bytes.
    if (textureType_ == TT_RGB5 && !form.translucent && !form.warped) {
        uint16_t* to = reinterpret_cast<uint16_t*>(out);
        for (size_t i = 0; i < texels; ++i) {
            uint16_t v;
            if (form.sixteenBit) {
                const uint32_t c = uint32_t(source[2 * i]) | uint32_t(source[2 * i + 1]) << 8;
                // Red into bits 0-4 as the palette's 5-5-5 values have it;
                // green loses its lowest bit.
                v = uint16_t((c >> 11) | ((c >> 6) & 0x1f) << 5 | (c & 0x1f) << 10);
            } else {
                // rgb5 already holds the ramped colour as a 5-5-5 value.
                v = tables_->rgb5[palette][source[i]];
            }
            std::memcpy(&to[i], &v, 2);
        }
        return;
    }
    for (size_t i = 0; i < texels; ++i, out += 3) {
        if (form.sixteenBit) {
            const uint32_t c = uint32_t(source[2 * i]) | uint32_t(source[2 * i + 1]) << 8;
            // The stored texel is 5-6-5 with red on top; each field moves to the top of its byte,
            // leaving the low bits zero.
            const uint8_t r = uint8_t((c >> 8) & 0xf8), g = uint8_t((c >> 3) & 0xfc), b = uint8_t((c << 3) & 0xf8);
            out[0] = bgr ? b : r;
            out[1] = g;
            out[2] = bgr ? r : b;
        } else {
            std::memcpy(out, tables_->colour[palette][source[i]], 3);
        }
    }
}

bool GlTextureConverter::MakeFrame(FILE* file, const KelTexture& t, const GlTextureForm& form, int32_t frame,
                                   std::vector<uint8_t>* chain) {
    // Palettes past the file's count were never filled in the tables.
    if (!form.sixteenBit && t.palette >= gKelHeader.paletteCount) return false;
    // The fitted sides must form a chain, and the frame must lie within the form's frames, which
    // for a warped texture are the 16 phases.
    if (!IsMipChainSize(form.width, form.height) || frame < 0 || frame >= form.frames) return false;
    // A warped texture reads stored frame 0; the requested frame only chooses the warp phase.
    if (!ReadKelChain(file, t, form.warped ? 0 : frame, &source_)) return false;
    // Source texels are palette indices of one byte or 16-bit colours of two.
    const int32_t texelBytes = form.sixteenBit ? 2 : 1;
    const uint8_t* fitted = source_.data();
    // The chain is resampled only when fitting changed a side; otherwise the chain as read is
    // converted.
    if (form.width != t.width || form.height != t.height) {
        fitted_.resize(MipChainBytes(form.width, form.height, texelBytes));
        ResampleChain(source_.data(), t.width, t.height, texelBytes, form.width, form.height, fitted_.data());
        fitted = fitted_.data();
    }
    // At one byte per texel, the chain's byte count is its texel count across all levels.
    const size_t texels = MipChainBytes(form.width, form.height, 1);
    const bool twoBytes = !form.keyed && textureType_ == TT_RGB5 && !form.translucent && !form.warped;
    // Keyed chains come out with alpha; translucent and warped ones are converted at three bytes
    // first, then widened or packed below.
    const size_t converted = form.keyed ? 4 : twoBytes ? 2 : 3;
    chain->resize(texels * converted);
    ConvertTexels(t, form, fitted, texels, chain->data());

    if (form.warped) {
        scratch_.resize(size_t(form.width) * size_t(form.height) * 3);
        // Frame f sets the phase to f x kTurn / 16, so the 16 frames step evenly through it.
        const float phase = float(frame) * kTurn * 0.0625f;
        uint8_t* level = chain->data();
        // Each level is warped in the three-byte layout at its own size; scratch, sized for the
        // full sides, serves every level.
        for (int l = 0; l < MipLevelCount(form.width, form.height); ++l) {
            const int32_t w = MipSide(form.width, l), h = MipSide(form.height, l);
            WarpTextureFrame(level, scratch_.data(), w, h, phase, l);
            level += size_t(w) * size_t(h) * 3;
        }
    }
    if (form.translucent) {
        wide_.resize(texels * 4);
        const uint8_t* from = chain->data();
        for (size_t i = 0; i < texels; ++i, from += 3) {
            uint8_t* to = &wide_[i * 4];
            std::memcpy(to, from, 3);
            // Alpha comes from a weighted brightness with the third byte counted twice; the sum is
            // at most (255 + 255 + 510) / 4 = 255, inside the curve.
            to[3] = curve_[(from[0] + from[1] + 2 * from[2]) / 4];
        }
        // Swapping hands out the widened buffer and keeps the old one in wide_ for the next frame.
        chain->swap(wide_);
    } else if (converted == 3 && textureType_ == TT_RGB5) {
        // A warped opaque texture is warped in three bytes and defined in
        // the two-byte form of its type, as its upload expects.
        uint16_t* to = reinterpret_cast<uint16_t*>(chain->data());
        // Packs forward in place: texel i's two bytes end before texel i + 1's three begin, and v
        // is read before it is written.
        for (size_t i = 0; i < texels; ++i) {
            const uint16_t v = Pack555(chain->data() + i * 3);
            std::memcpy(&to[i], &v, 2);
        }
        chain->resize(texels * 2);
    }
    return true;
}
