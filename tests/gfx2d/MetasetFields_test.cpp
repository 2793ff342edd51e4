// Values of a metaset file that arithmetic would take past its range, and
// files refused before their tables are read: each refusal says why.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "GfxFixture.h"
#include "support/FontFixture.h"

using namespace metaset;

namespace {

// One font (set 1, glyph 'a' at id 1) and a named page with one hot spot.
std::vector<uint8_t> FontAndPage() {
    writers::MetasetSpec spec;
    spec.recordFormats = {16};
    AddFixtureFont(spec, 1, 1, {{'a', 2, 3}, {'b', 2, 3}});
    spec.pages = {{"Page", 1, 0, {{1, 0, 0, 4, 4}}}};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(writers::BuildMetaset(spec, &bytes, &error)) << error;
    return bytes;
}

// Where the patched fields lie in a file the writer made.
struct Fields {
    size_t font;    // font 1's header
    size_t set;     // set record 1 of record 1
    size_t hotSpot; // hot spot 1 of name entry 1
};

Fields Locate(const std::vector<uint8_t>& f) {
    const MetasetHeader h = ReadHeader(f.data());
    const size_t offsets = kHeaderSize, blob = offsets + 4 * size_t(h.nameCount);
    const size_t records = blob + h.nameBlobSize;
    const size_t fonts = records + size_t(kRecordSize) * h.recordCount + size_t(kPaletteSize) * h.paletteCount;
    return {fonts, ReadRecord(&f[records]).setRecordsOffset, blob + Get32(&f[offsets]) + kNameEntryHeader};
}

// Moves set 1's ids so that its end id is `end`, keeping their spans.
void MoveIds(std::vector<uint8_t>& f, uint32_t end) {
    const size_t at = Locate(f).set;
    SetRecord s = ReadSetRecord(&f[at]);
    const uint32_t delta = end - s.endId;
    s.firstPlainId += delta;
    s.firstAnimatedId += delta;
    s.endId += delta;
    WriteSetRecord(&f[at], s);
    Put32(&f[32], end - 1); // the highest pixmap id
}

} // namespace

using MetasetFieldsTest = GfxTest;

// A row per field, at its worst value: the file is refused with its line,
// or (the glyph id) computed without overflow and drawing nothing.
TEST_F(MetasetFieldsTest, FieldsAtTheirWorstValues) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* line; // expected report text; null: the file opens
    };
    const Case cases[] = {
            {"line height, largest",
             [](std::vector<uint8_t>& f) { Put32(&f[Locate(f).font + kFontLineHeightOffset], UINT32_MAX); },
             "[GraphicServer] Font 1 has line height 4294967295"},
            {"hot spot left, smallest",
             [](std::vector<uint8_t>& f) { Put32(&f[Locate(f).hotSpot + 4], uint32_t(INT32_MIN)); },
             "[GraphicServer] Hot spot 1 of name entry 1 has corner value -2147483648"},
            {"hot spot right, largest",
             [](std::vector<uint8_t>& f) { Put32(&f[Locate(f).hotSpot + 12], uint32_t(INT32_MAX)); },
             "[GraphicServer] Hot spot 1 of name entry 1 has corner value 2147483647"},
            {"set ids past the signed range", [](std::vector<uint8_t>& f) { MoveIds(f, uint32_t(INT32_MAX) + 1u); },
             "[GraphicServer] Damaged set record 1"},
            {"glyph index past the largest id",
             [](std::vector<uint8_t>& f) {
                 MoveIds(f, uint32_t(INT32_MAX));
                 f[Locate(f).font + kFontGlyphIndexOffset + 'a'] = 255;
             },
             nullptr},
    };
    const std::vector<uint8_t> good = FontAndPage();
    Surface target = MakeSurface(8, 8, 16);
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        const size_t before = Report().size();
        const int opened = GraphicServer::OpenMetaset(1, WriteBytes(bad, "bad.bmb").c_str());
        const std::string lines = Report().substr(before);
        if (c.line) {
            EXPECT_EQ(opened, 0) << c.what;
            EXPECT_NE(lines.find(c.line), std::string::npos) << c.what << ": " << lines;
            continue;
        }
        ASSERT_EQ(opened, 1) << c.what << ": " << lines;
        ASSERT_EQ(GraphicServer::LoadFont(1), 1) << c.what;
        GraphicServer::SelectFont(1);
        GraphicServer::SetTarget(&target);
        EXPECT_EQ(GraphicServer::DrawText("b", 0, 0), 1) << c.what;
        EXPECT_EQ(GraphicServer::DrawText("a", 0, 0), 0) << c.what << ": names no pixmap";
        GraphicServer::CloseMetaset();
    }
}

// Files refused before any table is read: one line naming the file and why.
TEST_F(MetasetFieldsTest, RefusedFilesSayWhy) {
    const std::vector<uint8_t> good = FontAndPage();
    constexpr off_t kEightGiB = off_t(8) << 30;
    mkdir((dir / "a directory").c_str(), 0700);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::string sparseZeros = WriteBytes({}, "zeros.bmb"), sparseGood = WriteBytes(good, "large.bmb");
    ASSERT_EQ(truncate(sparseZeros.c_str(), kEightGiB), 0);
    ASSERT_EQ(truncate(sparseGood.c_str(), kEightGiB), 0);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 'M';
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
            {dir / "missing.bmb", "No such file or directory"},
            {WriteBytes({}, "empty.bmb"), "shorter than its header"},
            {WriteBytes(std::vector<uint8_t>(good.begin(), good.begin() + 32), "short.bmb"), "shorter than its header"},
            {WriteBytes(wrongMagic, "magic.bmb"), "no metaset (wrong magic)"},
            {dir / "a directory", "not a regular file"},
            {dir / "fifo", "not a regular file"},
            {sparseZeros, "no metaset (wrong magic)"},
            {sparseGood, "larger than its 32-bit offsets can reach"},
    };
    for (const auto& c : cases) {
        const size_t before = Report().size();
        EXPECT_EQ(GraphicServer::OpenMetaset(1, c.file.c_str()), 0) << c.file;
        EXPECT_EQ(GraphicServer::IsMetasetOpen(), 0) << c.file;
        const std::string line = "[GraphicServer] Metaset " + c.file + ": " + c.why;
        EXPECT_NE(Report().substr(before).find(line), std::string::npos) << line << "\n" << Report();
    }
}
