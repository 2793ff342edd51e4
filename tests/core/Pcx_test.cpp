/*
 * Checks ReadPcx on files made by ImageMagick's convert and on files built byte by byte with
 * MakePcx. ReadFile passes a null pixel pointer with capacity 0, so ReadPcx allocates the picture;
 * ReadFile copies it out and deletes it. The capacity test instead hands in a stack buffer. Cases
 * cover run-length decoding, line padding, the trailing palette, refusal of multi-plane, 1-bit,
 * malformed or truncated files, the caller buffer's size and the cap on picture size.
 */
#include "core/Pcx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ImageMagick.h"
#include "os/Path.h"
#include "support/TempDir.h"
#include "support/Needs.h"

namespace {

struct PcxRead {
    // 1 when ReadPcx accepted the file, 0 when it refused it.
    int result = 0;
    int32_t width = 0, height = 0, images = 0;
    std::vector<uint8_t> pixels;
    uint8_t palette[768] = {};
};

PcxRead ReadFile(const std::string& path) {
    PcxRead r;
    FILE* f = os::OpenFile(path, "rb");
    if (!f) return r;
    uint8_t* pixels = nullptr;
    r.result = ReadPcx(f, r.palette, &pixels, 0, &r.width, &r.height, &r.images);
    std::fclose(f);
    // Copied only when ReadPcx left a pixel pointer, then freed with delete[].
    if (pixels) {
        r.pixels.assign(pixels, pixels + size_t(r.width) * size_t(r.height));
        delete[] pixels;
    }
    return r;
}

// A hand-made file: header, encoded bytes, marker and palette.
std::string MakePcx(int width, int height, int bytesPerLine, const std::vector<uint8_t>& encoded, int planes = 1,
                    int bits = 8, bool withPalette = true) {
    // 128 zero bytes, so Xmin and Ymin stay 0 and the picture is Xmax + 1 by Ymax + 1.
    std::string s(128, '\0');
    // Manufacturer 10, version 5, encoding 1, then bits per pixel.
    s[0] = 10;
    s[1] = 5;
    s[2] = 1;
    s[3] = char(bits);
    // Xmax and Ymax are width − 1 and height − 1, little-endian.
    s[8] = char((width - 1) & 0xFF);
    s[9] = char((width - 1) >> 8);
    s[10] = char((height - 1) & 0xFF);
    s[11] = char((height - 1) >> 8);
    // Plane count at byte 65, bytes per line at 66 and 67.
    s[65] = char(planes);
    s[66] = char(bytesPerLine & 0xFF);
    s[67] = char(bytesPerLine >> 8);
    s.append(encoded.begin(), encoded.end());
    if (withPalette) {
        // Marker 12, then 768 palette bytes of i × 7 modulo 256.
        s.push_back(12);
        for (int i = 0; i < 768; ++i) s.push_back(char(i * 7));
    }
    return s;
}

class PcxFromImageMagick : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveConvert()) SKIP_MISSING() << "ImageMagick's convert is not installed";
    }
    TempDir dir;
};

// A picture of at most 256 colours with an odd width, so the file's lines
// carry a padding byte, and enough repeats to give runs.
std::vector<uint8_t> SourcePicture(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // c runs from 0 to 199 and changes every three columns; x = 0..2 on row 0 all give (0,
            // 255, 0). Green 255 − c keeps the 200 colours distinct, so a 256-entry palette can
            // hold them all.
            const int c = (x / 3 + y * 5) % 200; // 200 colours, runs of three
            rgb.push_back(uint8_t(c));
            rgb.push_back(uint8_t(255 - c));
            rgb.push_back(uint8_t((c * 37) & 0xFF));
        }
    return rgb;
}

} // namespace

TEST_F(PcxFromImageMagick, PalettePicturesDecodeToTheSourceColours) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{37, 11}, {64, 64}, {1, 3}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgb = SourcePicture(c.width, c.height);
        ASSERT_TRUE(WritePpm(dir / "src.ppm", c.width, c.height, rgb));
        ASSERT_TRUE(RunCommand("convert " + (dir / "src.ppm") + " -type Palette -colors 256 pcx:" + (dir / "pal.pcx")));
        const PcxRead r = ReadFile(dir / "pal.pcx");
        ASSERT_EQ(r.result, 1) << c.width << "x" << c.height;
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.images, 1);
        ASSERT_EQ(r.pixels.size(), size_t(c.width * c.height));
        for (size_t i = 0; i < r.pixels.size(); ++i) {
            // Each pixel's palette entry must equal the source colour exactly.
            const uint8_t* e = r.palette + 3 * r.pixels[i];
            ASSERT_EQ(0, std::memcmp(e, &rgb[3 * i], 3)) << "pixel " << i << " of " << c.width << "x" << c.height;
        }
    }
}

TEST_F(PcxFromImageMagick, MultiPlaneFileIsRefused) {
    const std::vector<uint8_t> rgb = SourcePicture(20, 10);
    ASSERT_TRUE(WritePpm(dir / "src.ppm", 20, 10, rgb));
    ASSERT_TRUE(RunCommand("convert " + (dir / "src.ppm") + " -type TrueColor pcx:" + (dir / "rgb.pcx")));
    const std::string file = ReadWholeFile(dir / "rgb.pcx");
    ASSERT_GT(file.size(), 66u);
    // convert stores true colour as more than one plane.
    ASSERT_GT(uint8_t(file[65]), 1) << "expected a multi-plane file";
    const PcxRead r = ReadFile(dir / "rgb.pcx");
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.pixels.empty());
}

TEST(Pcx, RunsLiteralsAndPaddedLines) {
    struct Case {
        const char* name;
        int width, height, bytesPerLine;
        std::vector<uint8_t> encoded, expected;
    };
    const Case cases[] = {
            {"run of five", 5, 1, 5, {0xC5, 0x07}, {7, 7, 7, 7, 7}},
            {"literal below 0xC0", 3, 1, 3, {0xBF, 0x00, 0x01}, {0xBF, 0, 1}},
            {"high values as runs of one", 3, 1, 3, {0xC1, 0xC0, 0xC1, 0xFF, 0x05}, {0xC0, 0xFF, 5}},
            {"padding byte dropped", 3, 2, 4, {1, 2, 3, 9, 4, 5, 6, 9}, {1, 2, 3, 4, 5, 6}},
            {"run crossing into padding is cut at the line end", 3, 2, 4, {0xC6, 8, 1, 2, 3, 4}, {8, 8, 8, 1, 2, 3}},
            {"run of zero length produces nothing", 2, 1, 2, {0xC0, 0x55, 3, 4}, {3, 4}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("t.pcx", MakePcx(c.width, c.height, c.bytesPerLine, c.encoded));
        const PcxRead r = ReadFile(dir / "t.pcx");
        ASSERT_EQ(r.result, 1) << c.name;
        EXPECT_EQ(r.pixels, c.expected) << c.name;
        // Every case also yields MakePcx's palette unchanged.
        for (int i = 0; i < 768; ++i) ASSERT_EQ(r.palette[i], uint8_t(i * 7)) << c.name;
    }
}

TEST(Pcx, BadHeadersAndShortFilesFail) {
    std::string wrongMaker = MakePcx(2, 1, 2, {1, 2});
    wrongMaker[0] = 11;
    std::string inverted = MakePcx(2, 1, 2, {1, 2});
    inverted[4] = 5; // Xmin 5 > Xmax 1
    // 4 × 2 with four bytes per line: runs C4 01 and C4 02, then marker and palette.
    const std::string full = MakePcx(4, 2, 4, {0xC4, 1, 0xC4, 2});
    struct Case {
        const char* name;
        std::string file;
    };
    // Cut at 128 + 3 the file ends after the second run's count byte; at 128 + 2 the second line
    // is missing.
    const Case cases[] = {
            {"four planes", MakePcx(2, 1, 2, {1, 2}, 4)},
            {"one bit per pixel", MakePcx(2, 1, 2, {1, 2}, 1, 1)},
            {"manufacturer", wrongMaker},
            {"short header", std::string(100, '\n')},
            {"inverted size", inverted},
            {"bytes per line below width", MakePcx(4, 1, 3, {1, 2, 3})},
            {"end of file in a run", full.substr(0, 128 + 3)},
            {"end of file in the pixels", full.substr(0, 128 + 2)},
            {"no palette", MakePcx(4, 2, 4, {0xC4, 1, 0xC4, 2}, 1, 8, false)},
            {"short palette", full.substr(0, full.size() - 1)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("t.pcx", c.file);
        EXPECT_EQ(ReadFile(dir / "t.pcx").result, 0) << c.name;
    }
    // The uncut file reads, so each failure above comes from its one change.
    dir.Write("t.pcx", full);
    EXPECT_EQ(ReadFile(dir / "t.pcx").result, 1);
}

TEST(Pcx, CallerBufferMustHoldThePicture) {
    TempDir dir;
    dir.Write("t.pcx", MakePcx(4, 2, 4, {0xC4, 1, 0xC4, 2}));
    struct Case {
        int32_t capacity;
        int result;
    };
    // The picture is 8 bytes: capacities 7 and -1 are refused, 8 and above are accepted.
    const Case cases[] = {{7, 0}, {-1, 0}, {8, 1}, {100, 1}};
    for (const Case& c : cases) {
        FILE* f = os::OpenFile(dir / "t.pcx", "rb");
        ASSERT_NE(f, nullptr);
        uint8_t buffer[100];
        // 0xEE marks bytes ReadPcx did not write.
        std::memset(buffer, 0xEE, sizeof buffer);
        uint8_t* pixels = buffer;
        uint8_t palette[768];
        int32_t w = 0, h = 0, n = 0;
        EXPECT_EQ(ReadPcx(f, palette, &pixels, c.capacity, &w, &h, &n), c.result) << c.capacity;
        std::fclose(f);
        EXPECT_EQ(pixels, buffer) << "the caller's buffer is never freed or replaced";
        if (c.result) {
            // Row 0 is four 1s and row 1 four 2s, so bytes 0 and 7 are 1 and 2.
            EXPECT_EQ(buffer[0], 1);
            EXPECT_EQ(buffer[7], 2);
            EXPECT_EQ(buffer[8], 0xEE) << "nothing written past the picture";
        }
    }
}

TEST(Pcx, HugeSizesAreRefusedBeforeAllocating) {
    // 65535 × 65535 is above the pixel cap; the file holds no pixel data.
    TempDir dir;
    dir.Write("t.pcx", MakePcx(65535, 65535, 65535, {}, 1, 8, false));
    EXPECT_EQ(ReadFile(dir / "t.pcx").result, 0);
    // A size that passes the cap but whose data ends early frees the buffer.
    dir.Write("t.pcx", MakePcx(1000, 1000, 1000, {0xFF, 1}, 1, 8, false));
    EXPECT_EQ(ReadFile(dir / "t.pcx").result, 0);
}
