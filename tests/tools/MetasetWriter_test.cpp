#include "writers/MetasetWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx2d/MetasetFormat.h"
#include "support/TempDir.h"

using namespace writers;

namespace {

Pixmap One(int id, int set, Layout layout) {
    Frame f;
    f.image = Image(2, 2);
    f.layout = layout;
    return {id, set, false, {f}};
}

std::string BuildDir() {
    if (const char* dir = std::getenv("ZOR_TEST_BUILD_DIR")) return dir;
    // Test executables live in <build dir>/tests/.
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().string();
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

} // namespace

TEST(MetasetWriter, RefusesLayoutsNoRoutineDraws) {
    struct Case {
        const char* what;
        MetasetSpec spec;
    };
    MetasetSpec alphaBlock16, alphaByte8, overlap, indirectWithAlpha, plainAfterAnimated;
    alphaBlock16.pixmaps = {One(1, 1, {Pixels::Colour16, Alpha::Block, false})};
    alphaByte8.pixmaps = {One(1, 1, {Pixels::Palette8, Alpha::Byte, false})};
    overlap.setCount = 2;
    overlap.pixmaps = {One(1, 1, {}), One(3, 1, {}), One(2, 2, {})};
    indirectWithAlpha.indirectRecord = 1;
    indirectWithAlpha.indirectSource = 2;
    indirectWithAlpha.pixmaps = {One(1, 1, {Pixels::Colour, Alpha::Byte, false})};
    plainAfterAnimated.pixmaps = {One(5, 1, {}), One(1, 1, {})};
    plainAfterAnimated.pixmaps[1].animated = true;
    const Case cases[] = {{"16-bit picture with an alpha block", alphaBlock16},
                          {"8-bit picture with an alpha byte", alphaByte8},
                          {"sets sharing ids", overlap},
                          {"indirect record with alpha bytes", indirectWithAlpha},
                          {"animated id among plain ids", plainAfterAnimated}};
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BuildMetaset(c.spec, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(MetasetWriter, PlainIdsAreDenseAndBlocksHaveASpareByte) {
    MetasetSpec spec;
    spec.recordFormats = {16};
    spec.pixmaps = {One(2, 1, {}), One(5, 1, {})};
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(BuildMetaset(spec, &out, &error)) << error;
    const metaset::MetasetHeader h = metaset::ReadHeader(out.data());
    EXPECT_EQ(h.highestPixmapId, 5u);
    const metaset::MetasetRecord r = metaset::ReadRecord(&out[52]);
    const metaset::SetRecord s = metaset::ReadSetRecord(&out[r.setRecordsOffset]);
    EXPECT_EQ(s.firstPlainId, 2u);
    EXPECT_EQ(s.firstAnimatedId, 6u);
    EXPECT_EQ(s.entryCount, 4u) << "ids 3 and 4 get empty entries";
    const uint8_t* firstBlock = &out[s.dataOffset + 8 * s.entryCount];
    EXPECT_EQ(metaset::Get32(firstBlock), 18u + 2 * 2 * 2 + 1);
}

TEST(DemoData, BuiltByTheBuildAndDumped) {
    const std::string file = BuildDir() + "/data/P_GAME.BMB";
    const std::string out = RunCommand("'" + BuildDir() + "/zor-metadump' '" + file + "' 2>&1");
    EXPECT_NE(out.find("magic ok"), std::string::npos) << out;
    EXPECT_NE(out.find("records 2, sets 15"), std::string::npos) << out; // the picture pages in set 15
    EXPECT_NE(out.find("names 3"), std::string::npos) << out;
    EXPECT_NE(out.find("fonts 7"), std::string::npos) << out;
    EXPECT_NE(out.find("id 1: image"), std::string::npos) << out;
    EXPECT_NE(out.find("id 9: animated, 2 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("id 13: animated, 2 frames"), std::string::npos) << out;
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
}
