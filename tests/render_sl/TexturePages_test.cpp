/*
 * Exercises the texture-page layer, which reads texels from a level texture file on demand. Each
 * test writes a small file with the writer, opens it, asks for pages through GetTextureView, and
 * then checks the loaded and not-loaded lists, the byte counts and the report text. Pages come
 * from one block sized by the limits in force at the open. They are kept in use order and evicted
 * oldest first when a later view needs room, and a view may overshoot the budget up to a cap
 * without releasing its own pages. The fixture sends reports to a temporary file and puts the
 * limits and colour mode back after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "core/Report.h"
#include "render/ColorSettings.h"
#include "render/GammaRamps.h"
#include "render/RenderView.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/TexturePages.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/KelFile.h"
#include "world/WorldLoadHooks.h"
#include "writers/KelWriter.h"

namespace {

// 64 + 16 + 4 + 1 follows an 8 x 8 level halved three times at one byte a texel, 85 bytes in all;
// Refusals relies on it, where textures 0 and 4 (three frames) make 4 x 85 = 340.
constexpr uint32_t kSmallPage = 64 + 16 + 4 + 1; // an 8 x 8 texture of one frame

// The texture at `index` with `frames` frames, frame f filled with f + 1.
KelTextureSpec Frames(int32_t w, int32_t h, uint8_t palette, int frames, uint8_t rate = 0) {
    KelTextureSpec spec = MakeKelTexture(w, h, palette);
    spec.record.frameCount = uint8_t(frames);
    spec.record.animationRate = rate;
    std::string all;
    // The whole one-frame texel string is repeated frames times, so every mip level of frame f
    // holds f + 1.
    for (int f = 0; f < frames; ++f) all += std::string(spec.texels.size(), char(f + 1));
    spec.texels = all;
    return spec;
}

// A 16-bit texture whose texels all hold the file pixel `pixel`.
KelTextureSpec Pixels16(int32_t w, int32_t h, uint16_t pixel, int frames = 1) {
    KelTextureSpec spec = Frames(w, h, KEL_PALETTE_16BIT, frames);
    // The bound i + 1 < size keeps each two-byte copy inside the string, and memcpy avoids an
    // unaligned uint16_t store.
    for (size_t i = 0; i + 1 < spec.texels.size(); i += 2) std::memcpy(&spec.texels[i], &pixel, 2);
    return spec;
}

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        // The load hooks go in before any Open; the saved member puts the earlier hooks back when
        // the fixture goes away.
        FillRendererLoadHooks(&gWorldLoadHooks);
        ReportRedirect((dir / "report.txt").c_str());
        gColorMode555 = 0;
        // Time 0 starts the view that each test's first lookups belong to.
        BeginTexturePageView(0);
    }
    void TearDown() override {
        // Closing gives every page back before the limits are reset, since the block is sized by
        // the limits at the open.
        CloseKelFile();
        ReportRedirect(nullptr);
        gTexturePageLimits = TexturePageLimits();
        gColorMode555 = 0;
    }
    bool Open(const KelFileSpec& spec) {
        EXPECT_TRUE(WriteKelFile(dir / "kel.kel", spec));
        // OpenKelFile reports success as 1; any other result counts as a failed open here.
        return OpenKelFile((dir / "kel.kel").c_str()) == 1;
    }
    static KelFileSpec SmallTextures(int count) {
        KelFileSpec spec;
        spec.palettes.push_back({});
        // The fourth argument is the byte every texel holds, so texture i reads back as i, as
        // APageTooLarge checks with 9.
        for (int i = 0; i < count; ++i) spec.textures.push_back(MakeKelTexture(8, 8, 0, uint8_t(i)));
        return spec;
    }
    // A page counts as loaded exactly while its state holds a texel pointer; eviction clears it.
    static bool Loaded(int texture) { return gKelTextureStates[texture].texels != nullptr; }
    static bool Get(int texture, int mip = 0, int frame = -1) {
        TextureView view;
        return GetTextureView(&view, texture, mip, frame) == 1;
    }
    static int Frame(int texture, int frame = -1) {
        TextureView view;
        // -99 marks a refused lookup, a value no frame index takes.
        if (!GetTextureView(&view, texture, 0, frame)) return -99;
        return view.frame;
    }

    TempDir dir;
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
};

TEST_F(Pages, PagesComeFromOneBlockAndAnEvictedPageLeavesItsRoom) {
    ASSERT_TRUE(Open(SmallTextures(3)));
    // Two pages and 10 bytes: the slack is too small for a third 85-byte page.
    gTexturePageLimits.budget = 2 * kSmallPage + 10;
    ASSERT_TRUE(Get(0));
    ASSERT_TRUE(Get(1));
    const uint8_t* first = gKelTextureStates[0].texels;
    EXPECT_NE(gKelPageFree, nullptr);
    // A later view leaves the earlier view's pages free to evict.
    BeginTexturePageView(100);
    ASSERT_TRUE(Get(1));
    ASSERT_TRUE(Get(2)); // 0 goes and 2 takes its piece
    EXPECT_FALSE(Loaded(0));
    // The freed piece is the lowest fit, so texture 2 lands at texture 0's old address.
    EXPECT_EQ(gKelTextureStates[2].texels, first);
    CloseKelFile();                           // gives every piece back
    gTexturePageLimits = TexturePageLimits(); // the block was made for these
    ASSERT_TRUE(Open(SmallTextures(3)));
    ASSERT_TRUE(Get(2));
    // A fresh block after the reopen hands out its lowest piece first, the same address as before.
    EXPECT_EQ(gKelTextureStates[2].texels, first);
}

TEST_F(Pages, APageTooLargeForTheBlockComesFromTheHeapAndGoesBackThere) {
    // The block is made for the limits at the open: two small pages and its slack.
    gTexturePageLimits = TexturePageLimits{2 * kSmallPage, 0};
    KelFileSpec spec = SmallTextures(1);
    spec.textures.push_back(MakeKelTexture(128, 128, 0, 9)); // far more than the block holds
    // The block is sized here from the small limits just set, so the 128 x 128 page can never fit
    // in it.
    ASSERT_TRUE(Open(spec));
    gTexturePageLimits = TexturePageLimits(); // a budget raised after the open
    // Two rounds show that a heap page can be read, evicted by its pointer and read again, while
    // texture 0 is still served between them.
    for (int round = 0; round < 2; ++round) {
        TextureView view;
        ASSERT_EQ(GetTextureView(&view, 1, 0, -1), 1) << round;
        EXPECT_EQ(view.texels[0], 9);
        EXPECT_EQ(view.texels[128 * 128 - 1], 9);
        ASSERT_TRUE(Get(0)) << round;
        // Evicting by the texture's pointer returns 1 when a page was released.
        EXPECT_EQ(EvictTexturePage(&gKelTextures[1]), 1) << round;
    }
    ASSERT_TRUE(Get(1)); // loaded at the close, which gives it back too
}

TEST_F(Pages, LeastRecentlyUsedPageGoesAtTheBudget) {
    ASSERT_TRUE(Open(SmallTextures(4)));
    gTexturePageLimits.budget = 2 * kSmallPage + 10;
    const uint64_t everBefore = gKelBytesEver; // a count over the whole run
    ASSERT_TRUE(Get(0));
    ASSERT_TRUE(Get(1));
    BeginTexturePageView(100);
    ASSERT_TRUE(Get(0)); // 0 becomes the most recent
    ASSERT_TRUE(Get(2)); // no room: 1 goes
    EXPECT_TRUE(Loaded(0));
    EXPECT_FALSE(Loaded(1));
    EXPECT_TRUE(Loaded(2));
    // Two pages stay loaded, though three have been read since everBefore: 0, 1 and 2.
    EXPECT_EQ(gKelLoadedBytes, 2 * kSmallPage);
    EXPECT_EQ(gKelBytesEver - everBefore, 3 * kSmallPage);
    // The loaded list runs from the most recent, 2, to the least recent, 0; the evicted 1 goes to
    // the head of the not-loaded list.
    EXPECT_EQ(gKelLoadedList.head, 2);
    EXPECT_EQ(gKelLoadedList.tail, 0);
    EXPECT_EQ(gKelNotLoadedList.head, 1);

    // The evicted texture reads again, pushing out 0.
    BeginTexturePageView(200);
    // At view 200, 0 is now the least recent page, so it is the one that goes to make room for 1.
    ASSERT_TRUE(Get(1));
    EXPECT_FALSE(Loaded(0));
    EXPECT_EQ(gKelLoadedBytes, 2 * kSmallPage);
    // With no texture given, each call evicts one loaded page, and 0 means none was left.
    EXPECT_EQ(EvictTexturePage(nullptr), 1);
    EXPECT_EQ(EvictTexturePage(nullptr), 1);
    EXPECT_EQ(EvictTexturePage(nullptr), 0);
    EXPECT_EQ(gKelLoadedBytes, 0u);
}

TEST_F(Pages, AViewKeepsEveryPageItUsesUpToTheOvershootCap) {
    ASSERT_TRUE(Open(SmallTextures(5)));
    // The budget is two pages, plus one page of overshoot that the current view may use.
    gTexturePageLimits.budget = 2 * kSmallPage;
    gTexturePageLimits.viewOvershoot = kSmallPage;
    BeginTexturePageView(0);
    TextureView first;
    ASSERT_EQ(GetTextureView(&first, 0, 0, -1), 1);
    ASSERT_TRUE(Get(1));
    ASSERT_TRUE(Get(2));  // past the budget, within the cap
    EXPECT_FALSE(Get(3)); // past the cap: refused, nothing released
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Loaded(i)) << i;
    // Texture 0 was filled with byte 0, and the refusal of 3 did not release it.
    EXPECT_EQ(first.texels[0], 0); // still readable
    EXPECT_EQ(gKelLoadedBytes, 3 * kSmallPage);

    // The next view may release them again; a refusal is not remembered.
    BeginTexturePageView(100);
    ASSERT_TRUE(Get(3));
    // The new view evicts oldest first until 3 fits under the budget: 0 and 1 go, and 2 and 3
    // remain.
    EXPECT_FALSE(Loaded(0));
    EXPECT_FALSE(Loaded(1));
    EXPECT_EQ(gKelLoadedBytes, 2 * kSmallPage);
}

TEST_F(Pages, FlushReleasesEveryLoadedPage) {
    // Each count opens its own file, and the open replaces the one before.
    for (int count : {3, 4100}) {
        ASSERT_TRUE(Open(SmallTextures(count))) << count;
        // The first, last and middle textures are loaded, so the flush has pages across the whole
        // range.
        for (int t : {0, count - 1, count / 2}) ASSERT_TRUE(Get(t)) << count;
        uint64_t ever = gKelBytesEver;
        FlushKelTextures();
        EXPECT_EQ(gKelLoadedBytes, 0u) << count;
        EXPECT_EQ(gKelLoadedList.head, -1) << count;
        for (int t = 0; t < count; ++t) ASSERT_FALSE(Loaded(t)) << count << " " << t;
        int onList = 0;
        // Walking the next links counts every texture on the not-loaded list; all must be back
        // there after the flush.
        for (int i = gKelNotLoadedList.head; i >= 0; i = gKelTextureStates[i].next) ++onList;
        EXPECT_EQ(onList, count);
        ASSERT_TRUE(Get(count - 1)); // read again
        // A read after the flush goes to the file again and adds one page to the running total.
        EXPECT_EQ(gKelBytesEver, ever + kSmallPage);
    }
}

TEST_F(Pages, Refusals) {
    KelFileSpec spec = SmallTextures(1);
    spec.textures.push_back(MakeKelTexture(16, 16, 0)); // 1: larger than the budget below
    spec.textures.push_back(Pixels16(8, 8, 0x1234));    // 2: a mip at an odd offset
    // Shifting mip 1 by one byte makes its 16-bit texels start at an odd offset.
    spec.textures[2].record.mipOffsets[1] += 1;
    spec.textures.push_back(MakeKelTexture(8, 8, 0)); // 3: no texels
    spec.textures[3].record.flags = KEL_NO_TEXELS;
    spec.textures.push_back(Frames(8, 8, 0, 3)); // 4: three frames
    ASSERT_TRUE(Open(spec));
    // 339 is one byte short of four small pages.
    gTexturePageLimits.budget = 339;

    EXPECT_FALSE(Get(-1));
    EXPECT_FALSE(Get(5));
    EXPECT_FALSE(Get(0x7fffffff));
    // Mip 4 is past the four levels an 8 x 8 texture has.
    EXPECT_FALSE(Get(0, 4));
    EXPECT_FALSE(Get(1)); // would wait for room that cannot come
    EXPECT_FALSE(Loaded(1));
    EXPECT_FALSE(Get(2));
    EXPECT_FALSE(Get(3));
    EXPECT_EQ(Frame(4, 3), -99); // at the frame count
    EXPECT_EQ(Frame(4, -2), -99);
    EXPECT_EQ(Frame(4, 2), 2);
    EXPECT_EQ(Frame(0, 5), 0);                  // one frame: always frame 0
    EXPECT_EQ(gKelLoadedBytes, 4 * kSmallPage); // textures 0 and 4
    std::string report = dir.Read("report.txt");
    EXPECT_NE(report.find("Texture 1: page larger than the texture page budget"), std::string::npos) << report;
    EXPECT_NE(report.find("Texture 2: 16-bit texels at an odd offset"), std::string::npos) << report;
}

TEST_F(Pages, ShortReadRestoresTheListsAndIsNotRetried) {
    KelFileSpec spec = SmallTextures(2);
    spec.textures.push_back(MakeKelTexture(128, 128, 0)); // well past the file's read buffer
    ASSERT_TRUE(Open(spec));
    ASSERT_TRUE(Get(0));
    // The file loses its last texture's texels while the level runs.
    ASSERT_EQ(truncate((dir / "kel.kel").c_str(), long(gKelTextures[2].dataOffset + 10)), 0);
    // Only ten bytes of texture 2's data remain, so its read ends short.
    EXPECT_FALSE(Get(2));
    EXPECT_FALSE(Loaded(2));
    // The failed load leaves just texture 0's page counted, with 2 back at the head of the
    // not-loaded list and 1 behind it.
    EXPECT_EQ(gKelLoadedBytes, kSmallPage);
    EXPECT_EQ(gKelNotLoadedList.head, 2);
    int onList = 0;
    for (int i = gKelNotLoadedList.head; i >= 0; i = gKelTextureStates[i].next) ++onList;
    EXPECT_EQ(onList, 2);
    // The second request fails from the mark the first failure left, without reading or reporting
    // again.
    EXPECT_FALSE(Get(2));
    std::string report = dir.Read("report.txt");
    EXPECT_EQ(report.find("Texture 2"), report.rfind("Texture 2")) << report; // reported once
    // A new texture file starts without the mark.
    ASSERT_TRUE(Open(spec));
    EXPECT_TRUE(Get(2));
}

TEST_F(Pages, ClockFrames) {
    KelFileSpec spec = SmallTextures(1);
    spec.textures.push_back(Frames(8, 8, 0, 4, 15)); // 1: one frame per second
    spec.textures.push_back(Frames(8, 8, 0, 2, 15)); // 2: the clock always shows 0
    ASSERT_TRUE(Open(spec));
    // The clock cycles the four frames over 0, 1 and 2 only, one step a second; frame 3 comes only
    // when asked for by index, as the end of the test shows.
    const int expected[] = {0, 1, 2, 0, 1, 2, 0};
    for (int s = 0; s < 7; ++s) {
        BeginTexturePageView(uint64_t(s) * 1000 + 10);
        EXPECT_EQ(Frame(1), expected[s]) << s;
        EXPECT_EQ(Frame(2), 0) << s;
        EXPECT_EQ(Frame(0), 0) << s;
    }
    EXPECT_EQ(Frame(1, 3), 3);
    TextureView view;
    ASSERT_EQ(GetTextureView(&view, 1, 0, 3), 1);
    EXPECT_EQ(view.texels[0], 4); // frame 3 is filled with 4
}

TEST_F(Pages, ViewFieldsAndSolidColour) {
    KelFileSpec spec;
    spec.palettes.push_back({});
    spec.textures.push_back(MakeKelTexture(64, 32, 0));
    // F8, FC and F8 are full 5-6-5 channel values, so the solid colour is 0xFFFF in 565 mode and
    // packs to 0x7FFF in 555 mode.
    spec.textures[0].record.colour[0] = 0xF8;
    spec.textures[0].record.colour[1] = 0xFC;
    spec.textures[0].record.colour[2] = 0xF8;
    spec.textures[0].record.warpStyle = 2;
    spec.textures[0].record.flags = KEL_COLOR_KEY;
    ASSERT_TRUE(Open(spec));
    TextureView view;
    // Mip 2 of 64 x 32 is 16 x 8, and its texels start at that mip's offset in the loaded page.
    ASSERT_EQ(GetTextureView(&view, 0, 2, -1), 1);
    EXPECT_EQ(view.width, 16);
    EXPECT_EQ(view.height, 8);
    EXPECT_EQ(view.texels, gKelTextureStates[0].texels + gKelTextures[0].mipOffsets[2]);
    EXPECT_EQ(view.solidColor, 0xFFFF);
    EXPECT_EQ(view.warpStyle, 2);
    EXPECT_EQ(view.flags, uint32_t(KEL_COLOR_KEY));
    EXPECT_EQ(view.palette, 0);
    // The solid colour follows the mode at each lookup, without reopening the file.
    gColorMode555 = 1;
    ASSERT_EQ(GetTextureView(&view, 0, 0, -1), 1);
    EXPECT_EQ(view.solidColor, 0x7FFF);
}

TEST_F(Pages, SixteenBitTexelsConvertedOnceAtLoad) {
    // A file pixel of red 16, green 32 and blue 8 in 5-6-5.
    const uint16_t file = uint16_t(16 << 11 | 32 << 5 | 8);
    for (int mode : {0, 1}) {
        KelFileSpec spec;
        spec.textures.push_back(Pixels16(8, 8, file));
        ASSERT_TRUE(Open(spec));
        // The mode is set after the open but before the first lookup, which loads and converts the
        // page.
        gColorMode555 = mode;
        // In 555 mode, green's 6-bit 32 goes through the 5-bit ramp at 16; in 565 mode it goes
        // through the 6-bit ramp.
        uint16_t expected = mode ? uint16_t(gGammaRamp5[0][16] << 10 | gGammaRamp5[1][16] << 5 | gGammaRamp5[2][8])
                                 : uint16_t(gGammaRamp5[0][16] << 11 | gGammaRamp6[1][32] << 5 | gGammaRamp5[2][8]);
        // If the ramps left this pixel unchanged, a missing conversion would go unseen.
        ASSERT_NE(expected, file);
        for (int look = 0; look < 3; ++look) {
            TextureView view;
            // Alternating mips 0 and 1 over three lookups: each lookup must return the value
            // converted once at load.
            ASSERT_EQ(GetTextureView(&view, 0, look % 2, -1), 1);
            // 255 is the palette these views report for 16-bit textures.
            EXPECT_EQ(view.palette, 255);
            uint16_t pixel;
            std::memcpy(&pixel, view.texels, 2);
            EXPECT_EQ(pixel, expected) << mode << " " << look;
        }
        CloseKelFile();
    }
}

TEST_F(Pages, SkyFacesByName) {
    KelFileSpec spec;
    spec.palettes.push_back({});
    spec.textures.push_back(MakeKelTexture(8, 8, 0));     // 0: one 8-bit frame
    spec.textures.push_back(Pixels16(16, 16, 0xFFFF, 6)); // 1: a sky
    spec.textures.push_back(Pixels16(16, 8, 0xFFFF, 6));  // 2: not square
    // Names map to texture indexes, and the lookup below finds NightSky as NIGHTSKY, so case is
    // ignored.
    spec.names = {MakeKelName("wall", 0), MakeKelName("NightSky", 1), MakeKelName("flat", 2)};
    ASSERT_TRUE(Open(spec));
    const uint8_t* faces[6] = {};
    int32_t size = 0;
    // A square 16-bit texture with six frames gives six face pointers, one frame's bytes apart.
    ASSERT_EQ(LoadSkyBoxFaces("NIGHTSKY", faces, &size), 1);
    EXPECT_EQ(size, 16);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(faces[f], gKelTextureStates[1].texels + uint64_t(gKelTextures[1].bytesPerFrame) * f) << f;
    // Texture 2's frames are 16 x 8, not square, so it is refused.
    EXPECT_EQ(LoadSkyBoxFaces("flat", faces, &size), 0);
    EXPECT_EQ(LoadSkyBoxFaces("wall", faces, &size), 0);
    EXPECT_EQ(LoadSkyBoxFaces("nothing", faces, &size), 0); // falls back to the 8-bit wall

    CloseKelFile();
    // The reopened file has no names, so no sky is found.
    ASSERT_TRUE(Open(SmallTextures(1)));
    EXPECT_EQ(LoadSkyBoxFaces("wall", faces, &size), 0);
}

TEST_F(Pages, ColourModeChangeReleasesPages) {
    // The level's setter reaches the software renderer through its hooks.
    SavedGlobal<RenderHooks> savedHooks{gRenderHooks};
    // SetColorMode reaches the software renderer only once these hooks are installed.
    InstallRenderHooks();
    ASSERT_TRUE(Open(SmallTextures(2)));
    ASSERT_TRUE(Get(0));
    SetColorMode(0); // the same mode: pages stay
    EXPECT_TRUE(Loaded(0));
    // A different mode releases every page, since the 16-bit texels were converted for the old
    // mode at load.
    SetColorMode(1);
    EXPECT_FALSE(Loaded(0));
    EXPECT_EQ(gKelLoadedBytes, 0u);
    EXPECT_EQ(gColorMode555, 1);
    EXPECT_EQ(gRendererPixel555, 1);
}

} // namespace
