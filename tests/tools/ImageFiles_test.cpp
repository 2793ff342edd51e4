// The artwork readers (PNG and BMP) at the worst sizes a header can claim:
// each is refused with a reason before anything is sized by it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "writers/Image.h"

namespace {

void Put32Be(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put32Le(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    Put32Be(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32Be(png, Crc32(&png[start], png.size() - start));
}

// A PNG whose header claims w x h RGBA pixels; its image data is empty.
std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, w);
    Put32Be(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", {});
    Chunk(png, "IEND", {});
    return png;
}

// A 24-bit BMP header with the given width and height, and one pixel.
std::vector<uint8_t> BmpHeader(int32_t w, int32_t h) {
    std::vector<uint8_t> bmp = {'B', 'M'};
    Put32Le(bmp, 58);
    Put32Le(bmp, 0);
    Put32Le(bmp, 54);
    Put32Le(bmp, 40);
    Put32Le(bmp, uint32_t(w));
    Put32Le(bmp, uint32_t(h));
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    Put32Le(bmp, 0);
    bmp.resize(54, 0);
    bmp.insert(bmp.end(), {1, 2, 3, 0});
    return bmp;
}

} // namespace

TEST(ImageFiles, SizesAtTheirWorstAreRefused) {
    TempDir dir;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
            {"PNG side, largest libpng reads", PngHeader(1000000, 1000000), "a PNG of 1000000 x 1000000 pixels"},
            {"PNG side, one past the bound", PngHeader(16385, 1), "a PNG of 16385 x 1 pixels"},
            {"BMP top-down height, smallest", BmpHeader(1, INT32_MIN), "only uncompressed 24- and 32-bit BMP"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "image", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        writers::Image image;
        std::string error;
        EXPECT_FALSE(writers::ReadImageFile(dir / "image", &image, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // What the readers take still reads: a one-pixel BMP, bottom-up and top-down.
    for (int32_t h : {1, -1}) {
        const std::vector<uint8_t> bmp = BmpHeader(1, h);
        std::ofstream(dir / "one.bmp", std::ios::binary)
                .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
        writers::Image image;
        std::string error;
        ASSERT_TRUE(writers::ReadImageFile(dir / "one.bmp", &image, &error)) << error;
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.At(0, 0)[0], 3) << "red is the third byte";
    }
}
