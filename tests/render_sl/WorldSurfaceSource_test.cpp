#include <gtest/gtest.h>

#include "render_sl/LightStyles.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/TexturePages.h"
#include "render_sl/WorldSurfaceSource.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/BspWorld.h"
#include "world/WorldLoadHooks.h"
#include "world/WorldBuilder.h"
#include "writers/KelWriter.h"

namespace {

TEST(WorldSurfaceSource, CacheBuildsFromTheWorldAndTheTexturePages) {
    TempDir dir;
    // Restores gWorldLoadHooks when the test ends, so the renderer hooks filled next do not reach
    // other tests.
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    KelFileSpec spec;
    spec.palettes.push_back({});
    spec.textures.push_back(MakeKelTexture(64, 64, 0, 3));
    ASSERT_TRUE(WriteKelFile(dir / "kel.kel", spec));
    ASSERT_EQ(OpenKelFile((dir / "kel.kel").c_str()), 1);
    WorldBuilder::MinimalLevel().Install();
    BspWorld::ComputeAllFaceExtents();
    gWorldLightDataSize = 0;

    WorldSurfaceSource source;
    SurfaceFaceInput input;
    ASSERT_TRUE(source.GetFace(0, &input));
    EXPECT_EQ(input.texture, 0);
    EXPECT_EQ(input.extents[0], gFaceExtents[0].extents[0]);
    // The minimal level gives the source exactly one face, so index 1 (one past it) and -1
    // (negative) are both refused.
    EXPECT_FALSE(source.GetFace(1, &input));
    EXPECT_FALSE(source.GetFace(-1, &input));

    SurfaceCache cache(&source);
    gSurfaceCache = &cache;
    CreateLightStyles();
    TickLightStyles();
    int32_t sky = 0;
    EXPECT_EQ(cache.FilterFace(0, 0, 3, &sky), 1);
    SurfaceRecord* record = cache.GetFaceSurface(0, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->texels, nullptr);
    EXPECT_GT(cache.ViewPixels(), 0);
    // Building one surface loaded exactly one frame of texture 0.
    EXPECT_EQ(gKelLoadedBytes, gKelTextures[0].bytesPerFrame);
    TickLightStyles(); // a new view for the cache
    EXPECT_EQ(cache.ViewPixels(), 0);

    FlushKelTextures(); // surfaces and pages
    // The flush empties the cache and unloads every texture page, leaving zero loaded bytes.
    EXPECT_EQ(cache.CachedCount(), 0);
    EXPECT_EQ(gKelLoadedBytes, 0u);

    gSurfaceCache = nullptr;
    FreeLightStyles();
    CloseKelFile();
}

} // namespace
