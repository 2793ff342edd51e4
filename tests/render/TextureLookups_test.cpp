// The lookups both renderers make in the open texture file: names, and the
// frame an animated or warped texture shows on the view's clock.
#include "render/TextureLookups.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "world/KelFile.h"
#include "writers/KelWriter.h"

namespace {

class Lookups : public ::testing::Test {
protected:
    // Closes the file and resets the clock to 0, so the next test starts with no file open and
    // time at zero.
    void TearDown() override {
        CloseKelFile();
        SetTextureViewClock(0);
    }
    bool Open(const KelFileSpec& spec) {
        EXPECT_TRUE(WriteKelFile(dir / "kel.kel", spec));
        // OpenKelFile returns 1 on success.
        return OpenKelFile((dir / "kel.kel").c_str()) == 1;
    }
    // An 8 by 8 texture holding frames frames. The texel data is repeated frames times and filled
    // with byte 1.
    static KelTextureSpec Animated(int frames, uint8_t rate) {
        KelTextureSpec spec = MakeKelTexture(8, 8, 0);
        spec.record.frameCount = uint8_t(frames);
        spec.record.animationRate = rate;
        spec.texels = std::string(spec.texels.size() * size_t(frames), char(1));
        return spec;
    }

    TempDir dir;
};

TEST_F(Lookups, NamesIgnoreCaseAndUnknownOnesGiveTheFirstRecord) {
    KelFileSpec spec;
    spec.palettes.push_back({});
    spec.textures.push_back(MakeKelTexture(8, 8, 0));
    spec.textures.push_back(MakeKelTexture(8, 8, 0));
    spec.names = {MakeKelName("wall", 0), MakeKelName("NightSky", 1)};
    ASSERT_TRUE(Open(spec));
    EXPECT_EQ(FindTextureByName("nightsky"), 1);
    EXPECT_EQ(FindTextureByName("NIGHTSKYX"), 0); // unknown: the first record's texture
    // A null name also gives the first record's texture.
    EXPECT_EQ(FindTextureByName(nullptr), 0);

    CloseKelFile();
    spec.names.clear();
    ASSERT_TRUE(Open(spec));
    // With no name records, even a name that was known before gives -1.
    EXPECT_EQ(FindTextureByName("wall"), -1);
}

TEST_F(Lookups, GLFrameNames) {
    KelFileSpec spec;
    spec.palettes.push_back({});
    spec.textures.push_back(MakeKelTexture(8, 8, 0));
    spec.textures.push_back(Animated(4, 15));
    spec.textures.push_back(MakeKelTexture(8, 8, 0));
    spec.textures[2].record.warpStyle = 1;
    ASSERT_TRUE(Open(spec));
    // Base names 100, 200 and 300 make each frame offset visible.
    for (int i = 0; i < 3; ++i) gKelGLEntries[i].firstName = uint32_t(100 * (i + 1));
    SetTextureViewClock(2010);
    EXPECT_EQ(GetTextureFrame(0), 100);
    // 2010 * 1024 / 1000 = 2058, and 2058 * 16 / 16384 = 2. Modulo 3 (four frames less one) that
    // is 2, giving 200 + 2.
    EXPECT_EQ(GetTextureFrame(1), 202);
    // A warped texture counts 2058 * 8 / 1024 = 16, and 16 & 15 = 0, so it shows 300.
    EXPECT_EQ(GetTextureFrame(2), 300 + int(((2010 * 1024 / 1000) * 8 / 1024) & 15));
    // Index 3 is past the three textures and gives 0.
    EXPECT_EQ(GetTextureFrame(3), 0);
}

TEST(ClockFrame, CyclesOverAllButTheLastFrame) {
    // With one or two frames the cycle covers a single frame, so the result is always 0.
    EXPECT_EQ(ClockFrame(5000, 1, 15), 0);
    EXPECT_EQ(ClockFrame(5000, 2, 15), 0);
    // Ten hours in, still within 0..count - 2.
    EXPECT_EQ(ClockFrame(36000000000ull, 4, 255), int32_t((36000000000ull * 1024 / 1000 * 256 / 16384) % 3));
}

} // namespace
