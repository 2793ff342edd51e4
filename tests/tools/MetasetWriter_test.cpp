/*
 * Builds metaset files in memory with BuildMetaset, reads them back through the metaset header and
 * record readers, and runs the build's zor-metadump tool on files it made or damaged. One test
 * expects layouts and id arrangements to be refused with an error text, another checks where plain
 * ids and their first pixel block land, and the last two check what the dump tool prints and
 * whether it exits with status 1. The helper One makes each pixmap the tests need.
 */
#include "writers/MetasetWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx2d/MetasetFormat.h"
#include "support/TempDir.h"
#include "tools/ToolRun.h"

using namespace writers;

namespace {

// A pixmap with the given id and set, its third field false and one 2 by 2 frame in the given
// layout.
Pixmap One(int id, int set, Layout layout) {
    Frame f;
    f.image = Image(2, 2);
    f.layout = layout;
    return {id, set, false, {f}};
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
    // Set 1 spans ids 1 to 3 while set 2 holds id 2, so the sets' id ranges overlap.
    overlap.pixmaps = {One(1, 1, {}), One(3, 1, {}), One(2, 2, {})};
    indirectWithAlpha.indirectRecord = 1;
    indirectWithAlpha.indirectSource = 2;
    indirectWithAlpha.pixmaps = {One(1, 1, {Pixels::Colour, Alpha::Byte, false})};
    // Id 1 is made animated below the plain id 5, so an animated id sits among the plain ones.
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
        // Each case must fail and also leave a non-empty error, so a refusal is never silent.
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
    // The first record is read at byte 52, straight after the header.
    const metaset::MetasetRecord r = metaset::ReadRecord(&out[52]);
    const metaset::SetRecord s = metaset::ReadSetRecord(&out[r.setRecordsOffset]);
    EXPECT_EQ(s.firstPlainId, 2u);
    // No animated ids, so the animated range starts one past the highest plain id: 5 + 1 = 6.
    EXPECT_EQ(s.firstAnimatedId, 6u);
    // Ids 2 to 5 give four entries.
    EXPECT_EQ(s.entryCount, 4u) << "ids 3 and 4 get empty entries";
    // The first block follows the entry table at 8 bytes an entry: 4 entries put it 32 bytes past
    // dataOffset.
    const uint8_t* firstBlock = &out[s.dataOffset + 8 * s.entryCount];
    // 18, plus 2 x 2 pixels at 2 bytes each for the 16-bit format, plus the spare byte: 27.
    EXPECT_EQ(metaset::Get32(firstBlock), 18u + 2 * 2 * 2 + 1);
}

TEST(DemoData, BuiltByTheBuildAndDumped) {
    const std::string file = BuildFile("data/P_GAME.BMB");
    // Standard error is merged into the output, so a refusal message printed there would fail the
    // last check.
    const std::string out = RunCommand("'" + BuildFile("zor-metadump") + "' '" + file + "' 2>&1").out;
    EXPECT_NE(out.find("magic ok"), std::string::npos) << out;
    EXPECT_NE(out.find("records 2, sets 15"), std::string::npos) << out; // the picture pages in set 15
    EXPECT_NE(out.find("names 3"), std::string::npos) << out;
    EXPECT_NE(out.find("fonts 7"), std::string::npos) << out;
    EXPECT_NE(out.find("id 1: image"), std::string::npos) << out;
    EXPECT_NE(out.find("id 9: animated, 2 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("id 13: animated, 2 frames"), std::string::npos) << out;
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
}

// A set record whose counts or id ranges do not fit its tables is refused
// before the tool allocates or reads by them; the tool fails.
TEST(MetaDump, SetRecordsPastTheirTablesAreRefused) {
    // A good file to damage: id 1 plain and id 2 animated, its one frame copied to make two
    // frames.
    MetasetSpec spec;
    spec.recordFormats = {16};
    spec.pixmaps = {One(1, 1, {}), One(2, 1, {})};
    spec.pixmaps[1].animated = true;
    spec.pixmaps[1].frames.push_back(spec.pixmaps[1].frames[0]);
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(BuildMetaset(spec, &good, &error)) << error;
    // Where the first record's set records start; every case damages the set record found there.
    const uint32_t at = metaset::ReadRecord(&good[metaset::kHeaderSize]).setRecordsOffset;
    struct Case {
        const char* what;
        void (*damage)(metaset::SetRecord&);
    };
    const Case cases[] = {
            {"animated ids without frame lists", [](metaset::SetRecord& s) { s.endId += 40; }},
            {"plain ids past the entries",
             [](metaset::SetRecord& s) {
                 // Moving the animated start by 30 stretches the plain range 30 ids past its
                 // entries.
                 s.firstAnimatedId += 30;
                 s.endId += 30;
             }},
            {"huge counts", [](metaset::SetRecord& s) { s.frameListCount = s.blockCount = 0xFFFFFFFFu; }},
            {"huge entry count", [](metaset::SetRecord& s) { s.entryCount = 0xFFFFFFF0u; }},
            {"ids past the largest pixmap id",
             [](metaset::SetRecord& s) {
                 // Adding 0x80000000 to all three keeps the ranges' widths but moves every id far
                 // beyond the file's highest pixmap id.
                 s.firstPlainId += 0x80000000u;
                 s.firstAnimatedId += 0x80000000u;
                 s.endId += 0x80000000u;
             }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the good bytes, so one damage never carries into
        // the next case.
        std::vector<uint8_t> bad = good;
        metaset::SetRecord s = metaset::ReadSetRecord(&bad[at]);
        c.damage(s);
        // The damaged record goes back in place; the rest of the file stays as built.
        metaset::WriteSetRecord(&bad[at], s);
        dir.Write("bad.bmb", std::string(bad.begin(), bad.end()));
        const CommandResult r = RunCommand("'" + BuildFile("zor-metadump") + "' '" + (dir / "bad.bmb") + "' 2>&1");
        // The tool must exit with status 1 and say "refused"; a crash would report -1 from
        // RunCommand instead.
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("refused"), std::string::npos) << r.out;
    }
}
