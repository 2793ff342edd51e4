// The surface cache over a small fake level: hits, rebuilds, eviction at
// both limits, and the surfaces of the current view kept to the end of it.
#include "render_sl/SurfaceCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Report.h"
#include "render_sl/LightStyleValues.h"
#include "render_sl/ShadeTables.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {

struct FakeTexture {
    TextureView view;
    std::vector<uint8_t> texels;
};

class FakeLevel : public SurfaceCacheSource {
public:
    std::vector<SurfaceFaceInput> faces;
    std::vector<FakeTexture> textures;
    std::vector<uint8_t> light = std::vector<uint8_t>(4096, 64);
    int gradientCalls = 0;

    int AddTexture(int width, int height, uint32_t flags = 0, uint8_t warp = 0, int palette = 0) {
        FakeTexture t;
        t.view.texture = int32_t(textures.size());
        t.view.width = width;
        t.view.height = height;
        t.view.flags = flags;
        t.view.warpStyle = warp;
        t.view.palette = palette;
        t.view.solidColor = 0x1234;
        t.texels.assign(size_t(width * height * 2), 3);
        textures.push_back(std::move(t));
        return int(textures.size()) - 1;
    }
    int AddFace(int texture, int extentS = 32, int extentT = 32, int lightOffset = 0) {
        SurfaceFaceInput f;
        f.styles[0] = 0;
        f.lightOffset = lightOffset;
        f.extents[0] = extentS;
        f.extents[1] = extentT;
        f.texture = texture;
        faces.push_back(f);
        return int(faces.size()) - 1;
    }

    bool GetFace(int32_t face, SurfaceFaceInput* out) override {
        if (face < 0 || size_t(face) >= faces.size()) return false;
        *out = faces[size_t(face)];
        return true;
    }
    bool GetTextureView(TextureView* view, int32_t texture, int32_t mip, int32_t) override {
        if (texture < 0 || size_t(texture) >= textures.size()) return false;
        FakeTexture& t = textures[size_t(texture)];
        *view = t.view;
        view->mip = mip;
        view->width >>= mip;
        view->height >>= mip;
        view->texels = t.texels.data();
        return true;
    }
    const uint8_t* LightData(int32_t* size) override {
        *size = int32_t(light.size());
        return light.data();
    }
    void ComputeSurfaceGradients(SurfaceRecord*, int32_t, int32_t, int32_t, float, float) override { ++gradientCalls; }
};

// A 32x32 face at mip 0 takes 34 rows of 32 pixels.
constexpr int32_t kFacePixels = 34 * 32;

class SurfaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& v : gLightStyleValues) v[0] = v[1] = v[2] = 0;
        for (int i = 0; i < kPaletteLightTableSize; ++i) gPaletteLightTables[0][i] = uint16_t(i & 0xff);
        texture = level.AddTexture(32, 32);
    }
    // The globals every test here writes, put back for the next test.
    SavedGlobal<decltype(gLightStyleValues)> savedStyles{gLightStyleValues};
    SavedGlobal<uint16_t[kPaletteLightTableSize]> savedTable{gPaletteLightTables[0]};
    FakeLevel level;
    int texture = 0;
};

TEST_F(SurfaceCacheTest, EqualKeyHitsAndAStyleChangeRebuilds) {
    SurfaceCache cache(&level);
    const int face = level.AddFace(texture);
    cache.BeginView();
    SurfaceRecord* first = cache.GetFaceSurface(face, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rowWidth, 32);
    EXPECT_EQ(first->height, 32);
    EXPECT_EQ(first->type, kSurfaceOpaque * 16 + 5);
    cache.BeginView();
    EXPECT_EQ(cache.GetFaceSurface(face, 0), first);
    EXPECT_EQ(cache.CachedCount(), 1);
    EXPECT_EQ(level.gradientCalls, 2); // fresh gradients at every hand-out

    gLightStyleValues[0][0] = gLightStyleValues[0][1] = gLightStyleValues[0][2] = 40;
    cache.BeginView();
    SurfaceRecord* second = cache.GetFaceSurface(face, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.CachedCount(), 2); // the old one ages out later
    EXPECT_NE(first->texels, nullptr);
    EXPECT_EQ(cache.GetFaceSurface(face, 1)->rowWidth, 16); // another mip, another surface
}

TEST_F(SurfaceCacheTest, EntryLimitEvictsTheOldestButNeverTheCurrentView) {
    SurfaceCache cache(&level, {3, 1 << 20, 0});
    for (int i = 0; i < 6; ++i) level.AddFace(texture);
    cache.BeginView();
    SurfaceRecord* r0 = cache.GetFaceSurface(0, 0);
    SurfaceRecord* r1 = cache.GetFaceSurface(1, 0);
    SurfaceRecord* r2 = cache.GetFaceSurface(2, 0);
    ASSERT_TRUE(r0 && r1 && r2);
    EXPECT_EQ(cache.GetFaceSurface(3, 0), nullptr); // all three belong to this view
    EXPECT_NE(r0->texels, nullptr);

    cache.BeginView();
    EXPECT_EQ(cache.GetFaceSurface(1, 0), r1);      // face 1 becomes the newest
    ASSERT_EQ(cache.GetFaceSurface(3, 0), r0);      // face 0 was the oldest
    EXPECT_EQ(cache.GetFaceSurface(4, 0), r2);      // then face 2
    EXPECT_EQ(cache.GetFaceSurface(5, 0), nullptr); // 1, 3, 4 are this view's
    EXPECT_EQ(cache.CachedCount(), 3);
}

TEST_F(SurfaceCacheTest, PixelBudgetEvictsOldSurfacesAndCapsTheViewOvershoot) {
    SurfaceCache cache(&level, {100, 2 * kFacePixels, kFacePixels});
    for (int i = 0; i < 5; ++i) level.AddFace(texture);
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(0, 0), nullptr);
    ASSERT_NE(cache.GetFaceSurface(1, 0), nullptr);
    EXPECT_EQ(cache.PixelsInUse(), 2 * kFacePixels);
    SurfaceRecord* over = cache.GetFaceSurface(2, 0); // past the budget, within the cap
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(cache.PixelsInUse(), 3 * kFacePixels);
    EXPECT_EQ(cache.GetFaceSurface(3, 0), nullptr); // past the cap: refused
    EXPECT_EQ(cache.CachedCount(), 3);

    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(3, 0), nullptr); // older views' surfaces make room
    EXPECT_EQ(cache.PixelsInUse(), 2 * kFacePixels);
    EXPECT_EQ(cache.CachedCount(), 2);
    EXPECT_EQ(cache.GetFaceSurface(2, 0), over); // the newest of them survived
}

TEST_F(SurfaceCacheTest, TexelsComeFromOneBlockAndAreReusedInUseOrder) {
    // Room for four small surfaces; a wide one needs two adjacent pieces.
    SurfaceCache cache(&level, {100, 4 * kFacePixels, 0});
    const uint16_t* base = cache.Block().Pixels(0);
    const int wideTexture = level.AddTexture(64, 32);
    for (int i = 0; i < 4; ++i) level.AddFace(texture);
    const int wide = level.AddFace(wideTexture, 40, 32); // rows of 64, 40 written
    cache.BeginView();
    SurfaceRecord* r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = cache.GetFaceSurface(i, 0);
        ASSERT_NE(r[i], nullptr);
        EXPECT_EQ(r[i]->texels, base + i * kFacePixels);
    }

    // Use order, oldest first: 1, 3, 0, 2. The budget sends 1 and 3 away,
    // but 0 and 2 of this view split the free pixels into short runs.
    cache.BeginView();
    ASSERT_EQ(cache.GetFaceSurface(0, 0), r[0]);
    ASSERT_EQ(cache.GetFaceSurface(2, 0), r[2]);
    EXPECT_EQ(cache.GetFaceSurface(wide, 0), nullptr);
    EXPECT_EQ(cache.CachedCount(), 2);
    EXPECT_EQ(cache.PixelsInUse(), 2 * kFacePixels);

    // A later view: 0, now the oldest, goes and its run joins the one after.
    cache.BeginView();
    SurfaceRecord* w = cache.GetFaceSurface(wide, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->texels, base);
    EXPECT_EQ(cache.CachedCount(), 2);
    ASSERT_EQ(cache.GetFaceSurface(2, 0), r[2]);
    for (int y = 0; y < 34; ++y) {
        EXPECT_NE(w->texels[y * 64 + 39], 0) << y; // built
        EXPECT_EQ(w->texels[y * 64 + 40], 0) << y; // not written: cleared
        EXPECT_EQ(w->texels[y * 64 + 63], 0) << y;
    }
    EXPECT_EQ(cache.SurfacesBuilt(), 5);
}

TEST_F(SurfaceCacheTest, WarpedAndSolidSurfacesHoldNoPixels) {
    SurfaceCache cache(&level);
    const int warped = level.AddTexture(64, 32, 0, 1, kPalette16Bit);
    const int solid = level.AddTexture(64, 64, kTextureSolidColor | kTextureColorKey);
    const int fw = level.AddFace(warped, 400, 300); // warped faces are exempt from the size limit
    const int fs = level.AddFace(solid, 512, 16);
    cache.BeginView();
    int32_t sky = 0;
    EXPECT_EQ(cache.FilterFace(fw, 0, 1, &sky), 1);
    SurfaceRecord* w = cache.GetFaceSurface(fw, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, kSurfaceWarped * 16 + 6);
    EXPECT_EQ(w->rowWidth, 64);
    EXPECT_EQ(w->texels, reinterpret_cast<uint16_t*>(level.textures[size_t(warped)].texels.data()));
    SurfaceRecord* s = cache.GetFaceSurface(fs, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kSurfaceSolid * 16); // key with solid colour counts as solid
    EXPECT_EQ(s->texels, nullptr);
    EXPECT_EQ(s->solidColor, 0x1234);
    EXPECT_EQ(cache.PixelsInUse(), 0);
}

// A warped surface is drawn from its texture's page, which may be released
// and read again elsewhere between views: each view that finds the surface
// gets the texels of its own lookup, never those of an earlier one.
TEST_F(SurfaceCacheTest, AWarpedSurfaceFollowsItsPageWhenThePageIsReadAgainElsewhere) {
    SurfaceCache cache(&level);
    const int warped = level.AddTexture(64, 32, 0, 1, kPalette16Bit);
    const int face = level.AddFace(warped, 64, 32);
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(face, 0), nullptr);
    std::vector<uint8_t>& page = level.textures[size_t(warped)].texels;
    page = std::vector<uint8_t>(page); // a new place; the old one is freed
    cache.BeginView();
    SurfaceRecord* r = cache.GetFaceSurface(face, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->texels, reinterpret_cast<uint16_t*>(page.data()));
    EXPECT_EQ(cache.CachedCount(), 1); // found again, not made anew
}

TEST_F(SurfaceCacheTest, WarpedTexturesThatCannotWarpAreDrawnStillAtTheirOwnColours) {
    TempDir dir;
    ReportRedirect((dir / "report.txt").c_str());
    for (int i = 0; i < kPaletteLightTableSize; ++i) gPaletteLightTables[0][i] = uint16_t(i >> 8); // the level
    SurfaceCache cache(&level);
    const int eightBit = level.AddTexture(32, 32, 0, 2, 0);
    const int f0 = level.AddFace(eightBit, 32, 32, -1);
    const int f1 = level.AddFace(eightBit, 32, 32, -1);
    cache.BeginView();
    SurfaceRecord* r = cache.GetFaceSurface(f0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, kSurfaceOpaque * 16 + 5);
    EXPECT_EQ(r->texels[32 + 5], 3 * 64 + 32); // band 3 at level 32, not the zero map's black
    ASSERT_NE(cache.GetFaceSurface(f1, 0), nullptr);
    ReportRedirect(nullptr);
    const std::string text = dir.Read("report.txt");
    EXPECT_NE(text.find("Warped texture"), std::string::npos);
    EXPECT_EQ(text.find("Warped texture"), text.rfind("Warped texture")); // once per texture
}

TEST_F(SurfaceCacheTest, RefusedFaces) {
    SurfaceCache cache(&level);
    const int sky = level.AddTexture(32, 32, kTextureSky);
    const int fZero = level.AddFace(texture, 0, 32);
    const int fWide = level.AddFace(texture, 272, 16);
    const int fSky = level.AddFace(sky);
    const int fWideSky = level.AddFace(sky, 272, 16);
    const int fBadLight = level.AddFace(texture, 32, 32, 4090);
    const int keyed = level.AddTexture(32, 32, kTextureColorKey);
    const int fKeyed = level.AddFace(keyed);
    cache.BeginView();
    int32_t skyVisible = 0;
    EXPECT_EQ(cache.FilterFace(fZero, 0, 3, &skyVisible), 0);
    EXPECT_EQ(cache.GetFaceSurface(fZero, 0), nullptr);
    EXPECT_EQ(cache.FilterFace(fWide, 0, 3, &skyVisible), 0);
    EXPECT_EQ(cache.GetFaceSurface(fWide, 0), nullptr);
    EXPECT_EQ(cache.FilterFace(fWideSky, 0, 3, &skyVisible), 0);
    EXPECT_EQ(skyVisible, 0); // the size test comes first
    EXPECT_EQ(cache.FilterFace(fSky, 0, 3, &skyVisible), 0);
    EXPECT_EQ(skyVisible, 1);
    EXPECT_EQ(cache.GetFaceSurface(fSky, 0), nullptr);
    EXPECT_EQ(cache.GetFaceSurface(fBadLight, 0), nullptr); // its light planes run past the data
    EXPECT_EQ(cache.FilterFace(fKeyed, 0, 1, &skyVisible), 0);
    EXPECT_EQ(cache.FilterFace(fKeyed, 0, 2, &skyVisible), 1);
    EXPECT_EQ(cache.FilterFace(99, 0, 3, &skyVisible), 0);
    EXPECT_EQ(cache.CachedCount(), 0);
}

// Style values of a coming step: those of now, with style 1 brighter.
struct NextValues {
    int32_t values[256][3];
    NextValues() {
        std::copy(&gLightStyleValues[0][0], &gLightStyleValues[0][0] + 256 * 3, &values[0][0]);
        values[1][0] = values[1][1] = values[1][2] = 40;
    }
};

class BuildAheadTest : public SurfaceCacheTest {
protected:
    void SetUp() override {
        SurfaceCacheTest::SetUp();
        for (size_t i = 0; i < level.light.size(); ++i) level.light[i] = uint8_t(i * 7);
    }
    int AddStyledFace(uint8_t style) {
        const int face = level.AddFace(texture);
        level.faces[size_t(face)].styles[0] = style;
        return face;
    }
    void Step() {
        for (int c = 0; c < 3; ++c) gLightStyleValues[1][c] = 40;
    }
};

TEST_F(BuildAheadTest, TheStepsViewFindsWhatWasBuiltAheadAsItWouldHaveBuiltIt) {
    SurfaceCache cache(&level);
    const int lit = AddStyledFace(1);
    const int still = AddStyledFace(0);
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(lit, 0), nullptr);
    ASSERT_NE(cache.GetFaceSurface(still, 0), nullptr);
    const NextValues next;
    EXPECT_EQ(cache.BuildAhead(next.values, 1), 1); // the face of style 0 keeps its surface
    EXPECT_EQ(cache.BuildAhead(next.values, 1), 0); // and built once
    EXPECT_EQ(cache.SurfacesBuilt(), 3);
    EXPECT_EQ(cache.ViewPixels(), 2 * kFacePixels); // it belongs to no view yet

    Step();
    cache.BeginView();
    SurfaceRecord* ahead = cache.GetFaceSurface(lit, 0);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(cache.SurfacesBuilt(), 3);
    EXPECT_EQ(cache.ViewPixels(), kFacePixels);

    SurfaceCache onDemand(&level);
    onDemand.BeginView();
    SurfaceRecord* built = onDemand.GetFaceSurface(lit, 0);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(std::equal(ahead->texels, ahead->texels + kFacePixels, built->texels));
}

TEST_F(BuildAheadTest, WorkIsSpreadOverTheViewsLeftByPixels) {
    SurfaceCache cache(&level);
    for (int i = 0; i < 4; ++i) AddStyledFace(1);
    const int wideTexture = level.AddTexture(64, 32);
    const int wide = level.AddFace(wideTexture, 64, 32); // two small faces' pixels
    level.faces[size_t(wide)].styles[0] = 1;
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(wide, 0), nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_NE(cache.GetFaceSurface(i, 0), nullptr);
    const NextValues next;
    // Six small faces' pixels over three views, in the order of use: the
    // wide face alone is the first view's share.
    const int32_t shares[] = {1, 2, 2, 0};
    const int32_t views[] = {3, 2, 1, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cache.BuildAhead(next.values, views[k]), shares[k]) << k;
}

TEST_F(BuildAheadTest, StaysWithinTheBudgetAndKeepsTheViewsSurfaces) {
    SurfaceCache cache(&level, {100, 2 * kFacePixels, kFacePixels});
    const int a = AddStyledFace(1);
    const int b = AddStyledFace(1);
    cache.BeginView();
    SurfaceRecord* ra = cache.GetFaceSurface(a, 0);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(cache.GetFaceSurface(b, 0), nullptr);
    const NextValues next;
    // The budget is full of the view's own surfaces; the overshoot is the view's.
    EXPECT_EQ(cache.BuildAhead(next.values, 1), 0);
    EXPECT_EQ(cache.PixelsInUse(), 2 * kFacePixels);

    // A view of face a alone: b's surface, older, makes room.
    cache.BeginView();
    ASSERT_EQ(cache.GetFaceSurface(a, 0), ra);
    EXPECT_EQ(cache.BuildAhead(next.values, 1), 1);
    EXPECT_EQ(cache.PixelsInUse(), 2 * kFacePixels);
    EXPECT_EQ(cache.CachedCount(), 2);
    ASSERT_NE(ra->texels, nullptr);
    Step();
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(a, 0), nullptr);
    EXPECT_EQ(cache.SurfacesBuilt(), 3);
}

TEST_F(BuildAheadTest, ASurfaceOfTheComingKeyAlreadyCachedIsKeptNewest) {
    // Room for two entries: the view's and one more.
    SurfaceCache cache(&level, {2, 1 << 20, 0});
    const int a = AddStyledFace(1);
    const int other = AddStyledFace(0);
    Step();
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(a, 0), nullptr); // the coming key, cached earlier
    for (int c = 0; c < 3; ++c) gLightStyleValues[1][c] = 0;
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(a, 0), nullptr); // now the oldest of two
    const NextValues next;
    EXPECT_EQ(cache.BuildAhead(next.values, 2), 0); // found, made the newest
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(other, 0), nullptr); // takes the other entry
    Step();
    cache.BeginView();
    ASSERT_NE(cache.GetFaceSurface(a, 0), nullptr);
    EXPECT_EQ(cache.SurfacesBuilt(), 3);
}

TEST(SurfaceKind, FollowsThePrecedenceOfTheFlags) {
    const struct {
        uint32_t flags;
        bool warped;
        int k565, k555;
    } cases[] = {
            {kTextureSky | kTextureColorKey, false, 3, 3},
            {kTextureColorKey | kTextureSeeThrough, false, 8, 8},
            {kTextureColorKey | kTextureSolidColor, false, 2, 2},
            {kTextureColorKey, true, 1, 1},
            {kTextureSolidColor, true, 2, 2},
            {0, true, 1, 1},
            {0, false, 0, 0},
            {kTextureSeeThrough | kTextureSolidColor, false, 11, 14},
            {kTextureSeeThrough, true, 10, 13},
            {kTextureSeeThrough, false, 9, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SurfaceKind(c.flags, c.warped, false), c.k565) << c.flags;
        EXPECT_EQ(SurfaceKind(c.flags, c.warped, true), c.k555) << c.flags;
    }
}

TEST(SizeClass, SmallestPowerOfTwoThatHolds) {
    const int cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {16, 4}, {17, 5}, {256, 8}, {300, 8}};
    for (const auto& c : cases) EXPECT_EQ(SizeClass(c[0]), c[1]) << c[0];
}

} // namespace
