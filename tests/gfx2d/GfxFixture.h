// Shared helpers of the 2-D server tests: a clean server per test, metasets
// written from a writer spec or from hand-made blocks, tiny surfaces.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "support/TempDir.h"
#include "writers/MetasetWriter.h"

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReportRedirect((dir / "report.txt").c_str());
        GraphicServer::Reset();
    }
    void TearDown() override {
        GraphicServer::Reset();
        ReportRedirect(nullptr);
    }

    std::string Report() const { return dir.Read("report.txt"); }

    std::string WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name = "test.bmb") {
        std::ofstream(dir / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return dir / name;
    }

    std::vector<uint8_t> Build(const writers::MetasetSpec& spec) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(writers::BuildMetaset(spec, &bytes, &error)) << error;
        return bytes;
    }

    // A 16-bit surface (or other depth) filled with one byte value.
    Surface MakeSurface(int w, int h, int bits, uint8_t fill = 0) {
        const int pitch = w * BytesPerPixel(bits) + 4; // a pitch wider than the row
        pixels.emplace_back(size_t(pitch) * h, fill);
        return Surface{pixels.back().data(), w, h, bits, pitch, Rect{0, 0, w, h}, 0};
    }
    static uint16_t Px16(const Surface& s, int x, int y) {
        uint16_t v;
        memcpy(&v, s.pixels + y * s.pitch + 2 * x, 2);
        return v;
    }
    static const uint8_t* Px(const Surface& s, int x, int y) {
        return s.pixels + y * s.pitch + x * BytesPerPixel(s.bitsPerPixel);
    }

    TempDir dir;
    std::vector<std::vector<uint8_t>> pixels;
};

namespace rawset {

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// A block header (hot spot 0, 0) followed by data; size includes both.
inline std::vector<uint8_t> Block(uint8_t format, int w, int h, const std::vector<uint8_t>& data, uint8_t palette = 0) {
    std::vector<uint8_t> b;
    Put32(b, uint32_t(18 + data.size()));
    b.push_back(format);
    b.push_back(palette);
    b.push_back(128);
    b.push_back(128);
    Put16(b, uint32_t(w));
    Put16(b, uint32_t(h));
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Run-length data: the row offset table for rows, then the rows' bytes.
inline std::vector<uint8_t> Rows(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> out;
    uint32_t at = 0;
    Put32(out, 0);
    for (const auto& r : rows) {
        at += uint32_t(r.size());
        Put32(out, at);
    }
    for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// A metaset of one record (pixelFormat) and one set whose plain ids 1..n
// are the given blocks (entry k: image block k, alpha block alphaOf[k];
// an entry whose block is another's alpha block stays empty),
// with `palettes` palettes of one colour each (index 1 = paletteColour).
inline std::vector<uint8_t> Metaset(int pixelFormat, const std::vector<std::vector<uint8_t>>& blocks,
                                    const std::vector<int>& alphaOf = {}, int palettes = 0,
                                    std::vector<uint8_t> paletteColour = {0, 0, 255}) {
    std::vector<uint8_t> set;
    const size_t n = blocks.size();
    for (size_t i = 0; i < n; ++i) {
        Put16(set, 0);
        const bool isAlpha = std::find(alphaOf.begin(), alphaOf.end(), int(i + 1)) != alphaOf.end();
        Put16(set, isAlpha ? 0 : uint32_t(i + 1)); // alpha blocks are nobody's image
        Put16(set, i < alphaOf.size() ? uint32_t(alphaOf[i]) : 0);
        Put16(set, 0);
    }
    for (const auto& b : blocks) set.insert(set.end(), b.begin(), b.end());
    std::vector<uint8_t> f(52, 0);
    memcpy(f.data(), "magic  ", 8);
    auto at = [&](size_t o, uint32_t v) { memcpy(&f[o], &v, 4); };
    at(20, 1);
    at(24, 1);
    at(28, uint32_t(palettes));
    at(32, uint32_t(n));
    const uint32_t setTable = 52 + 20 + 768 * uint32_t(palettes);
    std::vector<uint8_t> rec(20, 0);
    memcpy(&rec[4], &pixelFormat, 4);
    memcpy(&rec[8], &setTable, 4);
    f.insert(f.end(), rec.begin(), rec.end());
    for (int p = 0; p < palettes; ++p) {
        std::vector<uint8_t> pal(768, 0);
        memcpy(&pal[3], paletteColour.data(), 3);
        f.insert(f.end(), pal.begin(), pal.end());
    }
    const uint32_t dataAt = setTable + 44;
    const uint32_t fields[11] = {dataAt,
                                 uint32_t(set.size()),
                                 uint32_t(set.size()),
                                 1,
                                 uint32_t(n + 1),
                                 uint32_t(n + 1),
                                 0,
                                 uint32_t(n),
                                 0,
                                 uint32_t(blocks.size()),
                                 0};
    for (uint32_t v : fields) Put32(f, v);
    f.insert(f.end(), set.begin(), set.end());
    return f;
}

} // namespace rawset
