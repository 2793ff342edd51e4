/*
 * Checks WriteBmp by cutting a 7 × 5 rectangle from a 12 × 8 source at 8, 15, 16 or 32 bits and
 * writing it at a requested file depth. The accepted-pairs test reads the written header's size,
 * offset and depth fields, then decodes the file with ImageMagick's convert and compares each
 * pixel with Source::Rgb. The other tests read raw bytes instead: rows stored bottom-up with zero
 * padding, an empty file for refused depth pairs or inverted rectangles, a header alone for an
 * empty rectangle, and a result of 0 when the stream cannot be written.
 */
#include "core/Bmp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ImageMagick.h"
#include "os/Path.h"
#include "support/TempDir.h"
#include "support/Needs.h"

namespace {

// At 24 bits a 7-pixel row is 21 bytes, so each stored row gets three padding bytes to reach 24.
constexpr int kW = 7, kH = 5;      // odd width: rows need padding
constexpr int kLeft = 2, kTop = 1; // the rectangle inside the source

// A source of 12 × 8 pixels at the given depth, with a pitch wider than
// its rows; pixel (x, y) has a value that differs per position.
struct Source {
    int bits;
    // Bytes per pixel times 12 plus six spare bytes, e.g. 2 × 12 + 6 = 30 at 15 or 16 bits, so
    // rows do not start where a packed layout would put them.
    int pitch;
    std::vector<uint8_t> bytes;
    // Entries i × 13 + 1 wrap modulo 256, so neighbouring entries differ.
    uint8_t palette[768];

    // Every byte starts as 0xAB, which stays in the six spare bytes at each row end.
    explicit Source(int b) : bits(b), pitch(12 * ((b + 7) / 8) + 6), bytes(size_t(pitch) * 8, 0xAB) {
        for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 13 + 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                // The odd multiplier scatters the position value so that neighbouring pixels get
                // unrelated bytes; the product wraps modulo 2^32.
                const uint32_t v = uint32_t(x * 0x1357 + y * 0x8642 + 0x0F0F) * 2654435761u;
                uint8_t* p = &bytes[size_t(y) * pitch + size_t(x) * ((b + 7) / 8)];
                // Stores v shifted right by 3 in little-endian order, one byte per byte of pixel.
                for (int i = 0; i < (b + 7) / 8; ++i) p[i] = uint8_t(v >> (8 * i + 3));
            }
        // 0xFFFF sets every field to all ones: red 0x1F << 3 = 248, green 0x3F << 2 = 252, so
        // fields are shifted up, not scaled to 255.
        if (b == 16) { // white at the rectangle's top left: 248, 252, 248
            bytes[size_t(kTop) * pitch + kLeft * 2] = 0xFF;
            bytes[size_t(kTop) * pitch + kLeft * 2 + 1] = 0xFF;
        }
    }

    // The expected red, green, blue of pixel (x, y) by the conversion formulas.
    void Rgb(int x, int y, uint8_t out[3]) const {
        const uint8_t* p = &bytes[size_t(y) * pitch + size_t(x) * ((bits + 7) / 8)];
        const uint32_t v = uint32_t(p[0]) | (bits > 8 ? uint32_t(p[1]) << 8 : 0);
        switch (bits) {
            case 8:
                // Palette triples are stored blue, green, red, so red is the third byte of entry
                // v.
                out[0] = palette[3 * v + 2];
                out[1] = palette[3 * v + 1];
                out[2] = palette[3 * v];
                break;
            case 15:
                // Five bits per field with red at bit 10, green at bit 5 and blue at bit 0.
                out[0] = uint8_t(((v >> 10) & 0x1F) << 3);
                out[1] = uint8_t(((v >> 5) & 0x1F) << 3);
                out[2] = uint8_t((v & 0x1F) << 3);
                break;
            case 16:
                // Red is five bits at 11, green six bits at 5 shifted left by 2, blue five bits at
                // 0.
                out[0] = uint8_t(((v >> 11) & 0x1F) << 3);
                out[1] = uint8_t(((v >> 5) & 0x3F) << 2);
                out[2] = uint8_t((v & 0x1F) << 3);
                break;
            default:
                // Memory order is blue, green, red; at 32 bits the fourth byte is ignored.
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                break;
        }
    }
};

// Writes the rectangle [left, right) × [top, bottom) of s, converting it to fileBits, and returns
// WriteBmp's result, or -1 when the file cannot be opened.
int Write(const std::string& path, const Source& s, int fileBits, int left = kLeft, int top = kTop,
          int right = kLeft + kW, int bottom = kTop + kH) {
    FILE* f = os::OpenFile(path, "wb");
    if (!f) return -1;
    const int r = WriteBmp(f, s.palette, s.bytes.data(), s.pitch, left, top, right, bottom, s.bits, fileBits);
    std::fclose(f);
    return r;
}

uint32_t Le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

} // namespace

TEST(Bmp, AcceptedPairsDecodeToTheFormulas) {
    if (!HaveConvert()) SKIP_MISSING() << "ImageMagick's convert is not installed";
    struct Case {
        int sourceBits, fileBits, storedBits;
    };
    // A fileBits of -1 lets WriteBmp choose: 8-bit sources stay at 8, while 15 and 16 bits become
    // 24.
    const Case cases[] = {{8, 8, 8},    {8, -1, 8},   {8, 24, 24},  {15, 24, 24}, {15, -1, 24},
                          {16, 24, 24}, {16, -1, 24}, {32, 24, 24}, {32, 32, 32}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceBits << " -> " << c.fileBits);
        const Source s(c.sourceBits);
        ASSERT_EQ(Write(dir / "x.bmp", s, c.fileBits), 1);
        const std::string file = ReadWholeFile(dir / "x.bmp");
        // Row bytes are rounded up to a multiple of 4: 7 × 24 / 8 = 21 becomes 24, 7 becomes 8,
        // and 28 stays 28.
        const uint32_t rowSize = (kW * c.storedBits / 8 + 3) / 4 * 4;
        // 54 header bytes, plus 1024 palette bytes (256 entries of 4) when the file is stored at 8
        // bits.
        const uint32_t offset = c.storedBits == 8 ? 1078 : 54;
        EXPECT_EQ(file.size(), offset + rowSize * kH);
        // Offset 2 holds the file size, offset 10 the pixel data offset, and byte 28 the low byte
        // of bits per pixel.
        EXPECT_EQ(Le32(file, 2), file.size());
        EXPECT_EQ(Le32(file, 10), offset);
        EXPECT_EQ(uint8_t(file[28]), c.storedBits);
        // convert returns rows top-down, so row y of rgb is source row kTop + y.
        const std::vector<uint8_t> rgb = DecodeRgb(dir / "x.bmp");
        ASSERT_EQ(rgb.size(), size_t(kW * kH * 3));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t want[3];
                s.Rgb(kLeft + x, kTop + y, want);
                const uint8_t* got = &rgb[size_t(y * kW + x) * 3];
                ASSERT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(want, want + 3))
                        << "pixel " << x << "," << y;
            }
        if (c.sourceBits == 16) {
            EXPECT_EQ(rgb[0], 248);
            EXPECT_EQ(rgb[1], 252);
            EXPECT_EQ(rgb[2], 248);
        }
    }
}

TEST(Bmp, RowsAreBottomUpAndPaddedWithZeros) {
    // 3 pixels of 24 bits: 9 bytes and three zero bytes per row.
    const Source s(32);
    TempDir dir;
    // Rectangle (0, 0)–(3, 2): 9 bytes per row padded to 12, two rows after the 54-byte header.
    ASSERT_EQ(Write(dir / "x.bmp", s, 24, 0, 0, 3, 2), 1);
    const std::string file = ReadWholeFile(dir / "x.bmp");
    ASSERT_EQ(file.size(), 54u + 12 * 2);
    for (int row = 0; row < 2; ++row) {
        const int y = 1 - row; // the first stored row is the bottom one
        for (int x = 0; x < 3; ++x)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(uint8_t(file[54 + row * 12 + x * 3 + i]), s.bytes[size_t(y) * s.pitch + x * 4 + i]);
        // Padding is zero, not the 0xAB that follows each row in the source.
        for (int i = 9; i < 12; ++i) EXPECT_EQ(file[54 + row * 12 + i], 0);
    }
}

TEST(Bmp, RefusedPairsAndInvertedRectanglesWriteNothing) {
    struct Case {
        int sourceBits, fileBits, left, top, right, bottom;
    };
    const Case cases[] = {
            {16, 8, 0, 0, 4, 4},  {15, 15, 0, 0, 4, 4}, {16, 16, 0, 0, 4, 4}, {16, 32, 0, 0, 4, 4},
            {8, 32, 0, 0, 4, 4},  {24, 24, 0, 0, 4, 4}, {24, -1, 0, 0, 4, 4}, {12, 24, 0, 0, 4, 4},
            {16, 24, 4, 0, 3, 4}, {16, 24, 0, 4, 4, 3}, {8, 8, 5, 5, 4, 6},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // 12 and 24 bits get a 32-bit source so the buffer is large for any depth; the refused
        // depth is still what is passed.
        const Source s(c.sourceBits == 12 || c.sourceBits == 24 ? 32 : c.sourceBits);
        FILE* f = os::OpenFile(dir / "x.bmp", "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(WriteBmp(f, s.palette, s.bytes.data(), s.pitch, c.left, c.top, c.right, c.bottom, c.sourceBits,
                           c.fileBits),
                  0)
                << c.sourceBits << " -> " << c.fileBits;
        std::fclose(f);
        // A refused call writes not even a header.
        EXPECT_EQ(ReadWholeFile(dir / "x.bmp").size(), 0u) << c.sourceBits << " -> " << c.fileBits;
    }
}

TEST(Bmp, EmptyRectangleWritesTheHeaderOnly) {
    const Source s(16);
    TempDir dir;
    // A zero-size rectangle gives a 54-byte header with no palette, since the file depth is 24,
    // and still a result of 1.
    EXPECT_EQ(Write(dir / "x.bmp", s, 24, 3, 3, 3, 3), 1);
    EXPECT_EQ(ReadWholeFile(dir / "x.bmp").size(), 54u);
}

TEST(Bmp, FailedWriteGivesZero) {
    const Source s(16);
    FILE* f = std::fopen("/dev/full", "wb");
    if (!f) SKIP_MISSING() << "no /dev/full";
    // Unbuffered, so each write reaches /dev/full at once and WriteBmp sees the failure itself
    // rather than fclose later.
    std::setvbuf(f, nullptr, _IONBF, 0);
    EXPECT_EQ(WriteBmp(f, s.palette, s.bytes.data(), s.pitch, 0, 0, 4, 4, 16, 24), 0);
    std::fclose(f);
}
