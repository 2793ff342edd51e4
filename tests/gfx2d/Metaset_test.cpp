/*
 * Tests of the graphics server against metasets built by the writer: a record that converts
 * another record's 16-bit sets to 15 bits, refusals at open, reference counts of sets and
 * palettes, read-back of frames, positions, tags, names and hot spots, and pool surfaces at close.
 * Each test runs on the GfxTest fixture, so it starts from a reset server and finds failures in
 * its own report file. IndirectSpec, built from Solid and F, feeds three of the tests.
 */
#include "GfxFixture.h"

using namespace writers;

namespace {

// Every pixel of the w by h image gets the same RGBA; alpha defaults to opaque.
Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, r, g, b, a);
    return img;
}

// Wraps an image in a frame with a layout and hot spot; the image is moved in, so callers pass
// temporaries.
Frame F(Image img, Layout l = {}, int hotX = 0, int hotY = 0) {
    Frame f;
    f.image = std::move(img);
    f.layout = l;
    f.hotX = hotX;
    f.hotY = hotY;
    return f;
}

// Record 1 is 15-bit and converts record 2's 16-bit sets; white pictures
// plain and run-length, an animated id, and a named page with a hot spot.
MetasetSpec IndirectSpec() {
    MetasetSpec spec;
    spec.setCount = 2;
    spec.recordFormats = {15, 16};
    // Record 1 takes its sets from record 2, so opening record 1 must convert the stored 16-bit
    // pixels to 15 bits.
    spec.indirectRecord = 1;
    spec.indirectSource = 2;
    spec.pixmaps.push_back({1, 1, false, {F(Solid(2, 1, 255, 255, 255))}});
    // Same white as id 1 but run-length; the first test checks both encodings draw the same.
    spec.pixmaps.push_back({2, 1, false, {F(Solid(3, 1, 255, 255, 255), {Pixels::Colour, Alpha::None, true})}});
    // Id 4 is 4 by 5 and carries the position 320, 17 and tag 42 that the read-back test expects.
    Frame positioned = F(Solid(4, 5, 0, 0, 255));
    positioned.posX = 320;
    positioned.posY = 17;
    positioned.tag = 42;
    spec.pixmaps.push_back({4, 1, false, {positioned}});
    // Animated id 10 lives in set 2; its frames are 1, 2, 3 and 4 wide, so a frame's width tells
    // which one was resolved.
    spec.pixmaps.push_back(
            {10,
             2,
             true,
             {F(Solid(1, 1, 1, 2, 3)), F(Solid(2, 1, 1, 2, 3)), F(Solid(3, 1, 1, 2, 3)), F(Solid(4, 1, 1, 2, 3))}});
    // Page "Hall" names pixmap 4 with value B 7 and one hot spot aimed at 2, corners 10, 20, 30,
    // 40.
    NamedPage page{"Hall", 4, 7, {{2, 10, 20, 30, 40}}};
    NamedPage second{"Tower", 1, 0, {}};
    spec.pages = {page, second};
    return spec;
}

} // namespace

using MetasetTest = GfxTest;

TEST_F(MetasetTest, IndirectRecordConvertsAndOwnRecordDrawsAsStored) {
    const std::string file = WriteBytes(Build(IndirectSpec()));
    const struct {
        int record, bits;
        uint16_t white;
    } cases[] = {{1, 15, 0x7FFF}, {2, 16, 0xFFFF}};
    for (const auto& c : cases) {
        ASSERT_EQ(GraphicServer::OpenMetaset(c.record, file.c_str()), 1) << Report();
        ASSERT_EQ(GraphicServer::LoadSet(1), 1) << Report();
        Surface s = MakeSurface(4, 2, c.bits);
        GraphicServer::SetTarget(&s);
        EXPECT_EQ(GraphicServer::DrawPixmap(1, 0, 0, 0, 0), 1);
        // Id 1 is 2 wide on row 0, id 2 is 3 wide on row 1; the surface starts at 0, so the
        // columns just past each picture must stay 0.
        EXPECT_EQ(GraphicServer::DrawPixmap(2, 0, 1, 0, 0), 1);
        EXPECT_EQ(Px16(s, 0, 0), c.white) << "record " << c.record;
        EXPECT_EQ(Px16(s, 1, 0), c.white);
        EXPECT_EQ(Px16(s, 2, 0), 0);
        EXPECT_EQ(Px16(s, 2, 1), c.white) << "run-length, record " << c.record;
        EXPECT_EQ(Px16(s, 3, 1), 0);
    }
    // A block chain ending short of its set reports "Error start", so its absence shows both
    // records read their blocks whole.
    EXPECT_EQ(Report().find("Error start"), std::string::npos) << Report();
}

TEST_F(MetasetTest, OpenRefusesBadMagicDamagedTablesAndRecordZero) {
    const std::vector<uint8_t> good = Build(IndirectSpec());
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {
            {"eighth magic byte not zero", 4, 0}, // patched below: byte 7 becomes x
            {"set count beyond the file", 24, 0x10000000}, {"name count beyond the file", 40, 0x01000000},
            {"name offset outside the blob", 52, 5000},    {"record count of 0", 20, 0},
            {"font count beyond the file", 36, 5000},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // The magic case ignores its value and writes a letter into byte 7 instead.
        if (c.offset == 4)
            bad[7] = 'x';
        else
            memcpy(&bad[c.offset], &c.value, 4);
        const std::string file = WriteBytes(bad, "bad.bmb");
        EXPECT_EQ(GraphicServer::OpenMetaset(2, file.c_str()), 0) << c.what;
        EXPECT_EQ(GraphicServer::IsMetasetOpen(), 0) << c.what;
    }
    // A damaged set record (ids beyond its entries) is refused at open.
    std::vector<uint8_t> bad = good;
    const uint32_t record2Table = metaset::Get32(&bad[52 + 8 + 2 * 44 + 20 + 8]);
    const uint32_t huge = 1000;
    // Set 1's endId is raised far past its entries; the open must check it against the set's data.
    memcpy(&bad[record2Table + 20], &huge, 4); // endId of set 1
    EXPECT_EQ(GraphicServer::OpenMetaset(2, WriteBytes(bad, "bad.bmb").c_str()), 0);
    EXPECT_NE(Report().find("[GraphicServer] Damaged set record 1"), std::string::npos) << Report();

    const std::string file = WriteBytes(good);
    ASSERT_EQ(GraphicServer::OpenMetaset(2, file.c_str()), 1);
    // Record 0 is refused, yet the metaset opened just before stays open.
    EXPECT_EQ(GraphicServer::OpenMetaset(0, file.c_str()), 0);
    EXPECT_EQ(GraphicServer::IsMetasetOpen(), 1);
    // A missing record, unlike record 0, also closes what was open.
    EXPECT_EQ(GraphicServer::OpenMetaset(3, file.c_str()), 0) << "no record 3";
    EXPECT_EQ(GraphicServer::IsMetasetOpen(), 0);
    EXPECT_EQ(GraphicServer::OpenMetaset(1, (dir / "missing.bmb").c_str()), 0);
}

TEST_F(MetasetTest, SetAndPaletteReferenceCounts) {
    // Three blocks of set 1 name palette 1; set 2 names it once more.
    MetasetSpec spec;
    spec.setCount = 2;
    const Layout pal = {Pixels::Palette8, Alpha::None, false};
    for (int id = 1; id <= 3; ++id) spec.pixmaps.push_back({id, 1, false, {F(Solid(2, 2, 9, 9, 9), pal)}});
    spec.pixmaps.push_back({5, 2, false, {F(Solid(1, 1, 9, 9, 9), pal)}});
    ASSERT_EQ(GraphicServer::OpenMetaset(2, WriteBytes(Build(spec)).c_str()), 1);
    // Each of set 1's three blocks names palette 1, so one load counts 3 references.
    EXPECT_EQ(GraphicServer::LoadSet(1), 1);
    EXPECT_EQ(GraphicServer::GetPaletteRefCount(1), 3);
    EXPECT_EQ(GraphicServer::LoadSet(1), 1);
    EXPECT_EQ(GraphicServer::GetSetRefCount(1), 2);
    EXPECT_EQ(GraphicServer::GetPaletteRefCount(1), 3) << "a second load reads nothing";
    EXPECT_EQ(GraphicServer::LoadSet(2), 1);
    EXPECT_EQ(GraphicServer::GetPaletteRefCount(1), 4);
    // The first unload only drops the set count from 2 to 1; the second frees its blocks, leaving
    // set 2's one palette reference.
    EXPECT_EQ(GraphicServer::UnloadSet(1), 1);
    EXPECT_EQ(GraphicServer::GetSetRefCount(1), 1);
    EXPECT_EQ(GraphicServer::UnloadSet(1), 1);
    EXPECT_EQ(GraphicServer::GetSetRefCount(1), 0);
    EXPECT_EQ(GraphicServer::GetPaletteRefCount(1), 1);
    EXPECT_EQ(GraphicServer::UnloadSet(1), 0);
    // -1 means the id's set is not loaded, and the report names that set.
    EXPECT_EQ(GraphicServer::GetFrameCount(1), -1) << "pixmap of an unloaded set";
    EXPECT_NE(Report().find("[GraphicServer] Pixmap belongs to unloaded set   1"), std::string::npos);
    // Only sets 1 and 2 exist; 0 is never a set.
    EXPECT_EQ(GraphicServer::LoadSet(3), 0);
    EXPECT_EQ(GraphicServer::LoadSet(0), 0);
    GraphicServer::CloseMetaset();
    EXPECT_EQ(GraphicServer::LoadSet(1), 0);
    EXPECT_EQ(GraphicServer::IsMetasetOpen(), 0);
}

TEST_F(MetasetTest, FramesPositionsTagsNamesAndHotSpotsReadBack) {
    ASSERT_EQ(GraphicServer::OpenMetaset(2, WriteBytes(Build(IndirectSpec())).c_str()), 1);
    ASSERT_EQ(GraphicServer::LoadSet(1), 1);
    ASSERT_EQ(GraphicServer::LoadSet(2), 1);
    EXPECT_EQ(GraphicServer::GetFrameCount(1), 1);
    EXPECT_EQ(GraphicServer::GetFrameCount(10), 4);
    // Frame indexes are clamped: -5 becomes 0 and 99 becomes 3, the last of four frames.
    int32_t frame = -5;
    const uint8_t* image = nullptr;
    ASSERT_EQ(GraphicServer::ResolvePixmap(10, &frame, &image, nullptr, nullptr), 1);
    EXPECT_EQ(frame, 0);
    frame = 99;
    ASSERT_EQ(GraphicServer::ResolvePixmap(10, &frame, &image, nullptr, nullptr), 1);
    EXPECT_EQ(frame, 3);
    // The resolved pointer is the block header, whose width sits at byte 8 as in rawset::Block.
    EXPECT_EQ(metaset::Get16(image + 8), 4) << "the fourth frame is 4 wide";

    Rect r{100, 200, 0, 0};
    Size size{};
    // The rectangle keeps its corner and grows by the size: 100 + 4 = 104, 200 + 5 = 205.
    EXPECT_EQ(GraphicServer::GetPixmapRect(&r, &size, 0, 4, 0), 1);
    EXPECT_EQ(size.width, 4);
    EXPECT_EQ(size.height, 5);
    EXPECT_EQ(r.right, 104);
    EXPECT_EQ(r.bottom, 205);
    Rect untouched{1, 2, 3, 4};
    EXPECT_EQ(GraphicServer::GetPixmapRect(&untouched, &size, 1, 4, 0), 0) << "no alpha block";
    // On failure the rectangle is left as it was.
    EXPECT_EQ(untouched.right, 3);
    int32_t x = -1, y = -1, tag = -1;
    GraphicServer::GetPixmapPosition(4, &x, &y, 0);
    GraphicServer::GetPixmapTag(4, &tag, 0);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 17);
    EXPECT_EQ(tag, 42);
    EXPECT_EQ(GraphicServer::FindSetOfPixmap(10), 2);
    // Id 3 has no pixmap but lies inside set 1's range, so it resolves there with one frame.
    EXPECT_EQ(GraphicServer::FindSetOfPixmap(3), 1) << "a gap belongs to its set";
    EXPECT_EQ(GraphicServer::GetFrameCount(3), 1);

    // Lookup ignores case and answers the 1-based page index, or 0 when no page matches.
    EXPECT_EQ(GraphicServer::FindName("hALL"), 1);
    EXPECT_EQ(GraphicServer::FindName("Tower"), 2);
    EXPECT_EQ(GraphicServer::FindName("Cellar"), 0);
    EXPECT_EQ(GraphicServer::GetNamedPixmap("hall"), 4);
    EXPECT_EQ(GraphicServer::GetNamedPixmap("Cellar"), 0);
    EXPECT_EQ(GraphicServer::GetNameValueB(1), 7);
    EXPECT_EQ(GraphicServer::GetNameValueA(3), 0);
    int32_t count = -1;
    const metaset::PageHotSpot* spots = GraphicServer::GetNameHotSpots(1, &count);
    ASSERT_NE(spots, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(spots[0].target, 2u);
    EXPECT_EQ(spots[0].left, 10);
    EXPECT_EQ(spots[0].bottom, 40);
    count = -1;
    // Index 0 gives null and leaves the count as the caller set it.
    EXPECT_EQ(GraphicServer::GetNameHotSpots(0, &count), nullptr);
    EXPECT_EQ(count, -1);
}

TEST_F(MetasetTest, CloseEmptiesHeldPoolSurfaces) {
    ASSERT_EQ(GraphicServer::OpenMetaset(2, WriteBytes(Build(IndirectSpec())).c_str()), 1);
    ASSERT_EQ(GraphicServer::LoadSet(1), 1);
    Surface* held = GraphicServer::CreateSurface(8, 8, 16);
    ASSERT_NE(held, nullptr);
    Surface* other = GraphicServer::CreateSurface(4, 4, 16);
    // A surface can be released once; the second release fails.
    EXPECT_EQ(GraphicServer::ReleaseSurface(other), 1);
    EXPECT_EQ(GraphicServer::ReleaseSurface(other), 0);
    GraphicServer::CloseMetaset();
    // Close empties surfaces still held, so their pointers stay valid but have no pixels.
    EXPECT_EQ(held->pixels, nullptr);
    GraphicServer::SetTarget(held);
    EXPECT_EQ(GraphicServer::FillRect(0, 0, 8, 8, white), 0) << "an emptied surface draws nothing";
    EXPECT_EQ(GraphicServer::ReleaseSurface(held), 0);
    Surface* fresh = GraphicServer::CreateSurface(2, 2, 16);
    EXPECT_NE(fresh, held) << "a retired record is never handed out again";
}
