/*
 * Tests GraphicServer's pixmap drawing and its 2D primitives by building metaset files with the
 * rawset helpers, writing them to disk, opening and loading them, and drawing onto fixture
 * surfaces of 8, 15, 16, 24 and 32 bits. Each check reads back raw target bytes, or 16-bit pixels
 * with Px16, so pixel layout and clipping show directly. The server keeps a current target and a
 * clip stack between calls, so each test that draws sets its own target with SetTarget and pairs
 * every PushClip with a PopClip. Block conversion, the alpha tables, the palette lookup tables
 * with a tint, and one depth blitter are checked by calling them directly.
 */
#include "GfxFixture.h"
#include "gfx2d/Blitters.h"
#include "gfx2d/GraphicServerState.h"

using rawset::Block;
using rawset::Rows;

namespace {

// Packs each 16-bit pixel value into bytes with rawset::Put16, so a value such as 0xF800 placed in
// a block draws back as the same pixel.
std::vector<uint8_t> Pixels16(std::initializer_list<uint16_t> v) {
    std::vector<uint8_t> out;
    for (uint16_t p : v) rawset::Put16(out, p);
    return out;
}

} // namespace

// In Open, alphaOf[i] names the alpha block of block i + 1 (0 for none), so {0, 0, 0, 0, 6} gives
// block 5 the alpha block 6; palettes and colour are passed on to rawset::Metaset.
class DrawTest : public GfxTest {
protected:
    // Opens a one-set metaset of these blocks (plain ids 1..n) and loads it.
    void Open(int record, const std::vector<std::vector<uint8_t>>& blocks, const std::vector<int>& alphaOf = {},
              int palettes = 0, std::vector<uint8_t> colour = {0, 0, 255}) {
        const std::string file = WriteBytes(rawset::Metaset(record, blocks, alphaOf, palettes, colour));
        ASSERT_EQ(GraphicServer::OpenMetaset(1, file.c_str()), 1) << Report();
        ASSERT_EQ(GraphicServer::LoadSet(1), 1) << Report();
    }
};

// One pixel of each source layout and alpha kind onto every target depth:
// the result code and the bytes of the target pixel.
TEST_F(DrawTest, SourceLayoutAlphaKindAndTargetDepthTable) {
    // Blocks: 1 palette index 1 (red); 2 5-6-5 0xF800; 3 5-5-5 0x7C00; 4 24-bit (B1,G2,R3);
    // 5 palette index 1 with alpha block 6 (alpha 0); 7 24-bit with alpha byte 0;
    // 8 5-6-5 with alpha byte 255 (leaves the target); 9 depth picture.
    Open(16,
         {Block(8, 1, 1, {1}, 1), Block(16, 1, 1, Pixels16({0xF800})), Block(15, 1, 1, Pixels16({0x7C00})),
          Block(24, 1, 1, {1, 2, 3}), Block(8, 1, 1, {1}, 1), Block(8, 1, 1, {0}), Block(0x58, 1, 1, {1, 2, 3, 0}),
          Block(0x50, 1, 1, {0x00, 0xF8, 255}), Block(0x30, 1, 1, {5, 0, 0x00, 0xF8})},
         {0, 0, 0, 0, 6}, 1);
    // One table row: the block id drawn, the target depth in bits, the expected DrawPixmap result,
    // and the target pixel's bytes in memory order (for 24 and 32 bits blue, green, red, then a
    // fourth byte, as block 4's B1, G2, R3 shows).
    struct Case {
        int id, bits, result;
        std::vector<uint8_t> pixel; // empty: unchanged (stays 0xEE)
    };
    // Palette index 1 is copied as the index onto 8 bits and turned into red on the wider targets.
    // 5-6-5 onto 15 bits, 5-5-5 onto 16 and 24-bit onto 16 all return 0. Alpha byte 0 draws opaque
    // and passes into the fourth byte on 32 bits, while alpha 255 returns 1 but leaves the target.
    const Case cases[] = {
            {1, 8, 1, {1}},
            {1, 15, 1, {0x00, 0x7C}},
            {1, 16, 1, {0x00, 0xF8}},
            {1, 24, 1, {0, 0, 255}},
            {1, 32, 1, {0, 0, 255, 255}},
            {2, 16, 1, {0x00, 0xF8}},
            {2, 15, 0, {}},
            {3, 15, 1, {0x00, 0x7C}},
            {3, 16, 0, {}}, // entry 7 of the table is empty
            {4, 24, 1, {1, 2, 3}},
            {4, 32, 1, {1, 2, 3, 255}},
            {4, 16, 0, {}},
            {5, 16, 1, {0x00, 0xF8}},
            {5, 32, 1, {0, 0, 255, 255}},
            {5, 8, 0, {}},
            {7, 24, 1, {1, 2, 3}},
            {7, 32, 1, {1, 2, 3, 0}}, // the fourth byte receives a
            {7, 16, 0, {}},
            {8, 16, 1, {}},
            {9, 16, 0, {}}, // no depth target: depth pictures draw nothing
    };
    // A fresh 1×1 surface filled with 0xEE for each case, so a pixel left alone is told apart from
    // one written with 0.
    for (const Case& c : cases) {
        Surface s = MakeSurface(1, 1, c.bits, 0xEE);
        GraphicServer::SetTarget(&s);
        EXPECT_EQ(GraphicServer::DrawPixmap(c.id, 0, 0, 0, 0), c.result) << "id " << c.id << " onto " << c.bits;
        // An empty expectation means every byte of the pixel is still 0xEE; BytesPerPixel gives
        // the pixel's width for the depth (2 for 15 bits, as the 0x00 0x7C row shows).
        std::vector<uint8_t> want = c.pixel;
        if (want.empty()) want.assign(BytesPerPixel(c.bits), 0xEE);
        EXPECT_EQ(std::vector<uint8_t>(s.pixels, s.pixels + BytesPerPixel(c.bits)), want)
                << "id " << c.id << " onto " << c.bits;
    }
}

TEST_F(DrawTest, AlphaBlockMixesWithTheTarget) {
    // Palette colour 1 is white; alpha 255, 0 and 128 over a black target.
    Open(16, {Block(8, 3, 1, {1, 1, 1}, 1), Block(8, 3, 1, {255, 0, 128})}, {2}, 1, {255, 255, 255});
    Surface s = MakeSurface(3, 1, 16, 0);
    GraphicServer::SetTarget(&s);
    ASSERT_EQ(GraphicServer::DrawPixmap(1, 0, 0, 0, 0), 1);
    // Alpha here is transparency: 255 keeps the black target, 0 gives the white source, and 128
    // gives the source a weight of 255 - 128 = 127, which is why the third pixel reads row 127 of
    // the tables.
    EXPECT_EQ(Px16(s, 0, 0), 0x0000);
    EXPECT_EQ(Px16(s, 1, 0), 0xFFFF);
    // gAlphaTable5[127][31] = 15 and gAlphaTable6[127][63] = 31.
    EXPECT_EQ(Px16(s, 2, 0), uint16_t(15 << 11 | 31 << 5 | 15));
}

TEST_F(DrawTest, HotSpotPlacementAndClippingAtEachEdge) {
    // Each picture pixel holds y * 64 + x + 1, so the value read at a target pixel names the
    // picture pixel that landed there; the + 1 keeps picture (0, 0) apart from the cleared 0.
    std::vector<uint8_t> data;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) rawset::Put16(data, uint16_t(y * 64 + x + 1));
    std::vector<uint8_t> moved = Block(16, 1, 1, Pixels16({0x1234}));
    moved[6] = 138; // 10 right
    moved[7] = 118; // 10 up
    Open(16, {Block(16, 40, 30, data), moved});
    Surface s = MakeSurface(64, 48, 16, 0);
    GraphicServer::SetTarget(&s);
    // Bytes 6 and 7 hold the hot spot offsets as value - 128 (138 gives +10 in x, 118 gives -10 in
    // y), so drawing at (5, 20) lands the one pixel at (15, 10).
    ASSERT_EQ(GraphicServer::DrawPixmap(2, 5, 20, 0, 0), 1);
    EXPECT_EQ(Px16(s, 15, 10), 0x1234);

    struct Case {
        const char* edge;
        int x, y;
        int firstX, firstY; // target pixel of the first visible picture pixel
        int srcX, srcY;     // that picture pixel
    };
    // Left x = -5 skips picture columns 0 to 4, so target column 0 shows picture column 5; top y =
    // -7 skips 7 rows. Right and bottom keep the first pixel and only lose what passes 64 × 48: 14
    // of 40 columns are left at x = 50 and 8 of 30 rows at y = 40.
    const Case cases[] = {
            {"left", -5, 4, 0, 4, 5, 0},
            {"top", 3, -7, 3, 0, 0, 7},
            {"right", 50, 2, 50, 2, 0, 0},
            {"bottom", 1, 40, 1, 40, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared so the padding check and the expected value see only this draw.
        memset(s.pixels, 0, size_t(s.pitch) * s.height);
        ASSERT_EQ(GraphicServer::DrawPixmap(1, c.x, c.y, 0, 0), 1) << c.edge;
        EXPECT_EQ(Px16(s, c.firstX, c.firstY), c.srcY * 64 + c.srcX + 1) << c.edge;
        // Nothing lands outside the surface's rows: the pitch padding stays 0.
        for (int y = 0; y < s.height; ++y)
            for (int b = 2 * s.width; b < s.pitch; ++b) ASSERT_EQ(s.pixels[y * s.pitch + b], 0) << c.edge;
    }
    // Clipped by a clip rectangle inside the surface: 40 × 30 at x = -5 into (0, 0, 20, 10).
    memset(s.pixels, 0, size_t(s.pitch) * s.height);
    // Right and bottom are exclusive: column 20 and row 10 stay 0 below.
    Rect clip{0, 0, 20, 10};
    GraphicServer::PushClip(&clip, 1);
    ASSERT_EQ(GraphicServer::DrawPixmap(1, -5, 0, 0, 0), 1);
    GraphicServer::PopClip();
    // Target (0, 0) shows picture (5, 0) = 0 * 64 + 5 + 1 = 6, and target (19, 9) shows picture
    // (24, 9) = 9 * 64 + 25.
    EXPECT_EQ(Px16(s, 0, 0), 6);
    EXPECT_EQ(Px16(s, 19, 9), 9 * 64 + 25);
    EXPECT_EQ(Px16(s, 20, 9), 0);
    EXPECT_EQ(Px16(s, 0, 10), 0);
    // After the pop the clip again spans the whole 64-pixel width of the surface.
    EXPECT_EQ(GraphicServer::GetClipRect()->right, 64) << "PopClip restores the clip";
    // Wholly outside: 1 and nothing drawn.
    EXPECT_EQ(GraphicServer::DrawPixmap(1, 100, 100, 0, 0), 1);
    // The metaset holds only two blocks, so id 3 is refused with 0, while id 0 is accepted with 1.
    EXPECT_EQ(GraphicServer::DrawPixmap(3, 0, 0, 0, 0), 0) << "above the highest id";
    EXPECT_EQ(GraphicServer::DrawPixmap(0, 0, 0, 0, 0), 1);
}

TEST_F(DrawTest, FillRunCodings) {
    // Row 0: 300 pixels of 0xFF (count 0x00 0x012C); row 1: 5 of 0x11 (0x41 0x05),
    // then 295 of 0x22 (0x80 0x27 = 256 + 39).
    const std::vector<uint8_t> rows = Rows({{0x00, 0x2C, 0x01, 0xFF}, {0x41, 0x05, 0x11, 0x80, 0x27, 0x22}});
    // Fill runs repeat one byte into every byte of each pixel, so 0xFF gives 0xFFFF and 0x11 gives
    // 0x1111; the second block's single run covers its whole 517-pixel row.
    Open(16, {Block(0x80, 300, 2, rows), Block(0x80, 517, 1, Rows({{0xC0, 0x05, 0x33}}))});
    Surface s = MakeSurface(600, 3, 16, 0);
    GraphicServer::SetTarget(&s);
    ASSERT_EQ(GraphicServer::DrawPixmap(1, 0, 0, 0, 0), 1);
    EXPECT_EQ(Px16(s, 0, 0), 0xFFFF);
    EXPECT_EQ(Px16(s, 299, 0), 0xFFFF);
    // Row 0 stops exactly at the picture's width of 300.
    EXPECT_EQ(Px16(s, 300, 0), 0);
    EXPECT_EQ(Px16(s, 4, 1), 0x1111);
    EXPECT_EQ(Px16(s, 5, 1), 0x2222);
    EXPECT_EQ(Px16(s, 299, 1), 0x2222);
    ASSERT_EQ(GraphicServer::DrawPixmap(2, 0, 2, 0, 0), 1);
    EXPECT_EQ(Px16(s, 516, 2), 0x3333);
    EXPECT_EQ(Px16(s, 517, 2), 0);
    Surface s32 = MakeSurface(4, 1, 32, 0);
    GraphicServer::SetTarget(&s32);
    // Drawn at x = -2, the clipped run still fills from target column 0; the four bytes checked
    // are that first 32-bit pixel, all 0x33.
    ASSERT_EQ(GraphicServer::DrawPixmap(2, -2, 0, 0, 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(s32.pixels, s32.pixels + 4), (std::vector<uint8_t>{0x33, 0x33, 0x33, 0x33}));
}

TEST_F(DrawTest, ShadeAndColourRunsIncludingTheEndOfAPicture) {
    // Shade: 0x83 leaves 4 pixels, 0x00 0x80 halves one.
    // Colour: row 0 skips 2 (0x01), copies 2 (0x41), blends 1 (0x80) with alpha 128,
    // skips 1; row 1 copies 6 (0x45); row 2 ends the picture (0xC0).
    const std::vector<uint8_t> shade = Rows({{0x83, 0x00, 0x80}});
    std::vector<uint8_t> row0 = {0x01, 0x41, 0x1F, 0x00, 0x1F, 0x00, 0x80, 0x00, 0x00, 128, 0x00};
    std::vector<uint8_t> row1 = {0x45};
    // Row 1 is six green 5-6-5 pixels, 0x07E0.
    for (int i = 0; i < 6; ++i) rawset::Put16(row1, 0x07E0);
    const std::vector<uint8_t> colour = Rows({row0, row1, {0xC0}, {0x45, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}});
    Open(16, {Block(0x81, 5, 1, shade), Block(0x90, 6, 4, colour)});
    // A white target (0xFF bytes), so skipped pixels read 0xFFFF and blends show their mix.
    Surface s = MakeSurface(6, 4, 16, 0xFF);
    GraphicServer::SetTarget(&s);
    ASSERT_EQ(GraphicServer::DrawPixmap(1, 0, 0, 0, 0), 1);
    EXPECT_EQ(Px16(s, 3, 0), 0xFFFF);
    // A shade of 128 turns white's 31, 63, 31 into 16, 32, 16, the same values
    // gAlphaTable5[128][31] and gAlphaTable6[128][63] hold.
    EXPECT_EQ(Px16(s, 4, 0), uint16_t(16 << 11 | 32 << 5 | 16)) << "halved by a shade of 128";
    memset(s.pixels, 0xFF, size_t(s.pitch) * s.height);
    ASSERT_EQ(GraphicServer::DrawPixmap(2, 0, 0, 0, 0), 1);
    EXPECT_EQ(Px16(s, 1, 0), 0xFFFF) << "skipped";
    EXPECT_EQ(Px16(s, 2, 0), 0x001F);
    EXPECT_EQ(Px16(s, 3, 0), 0x001F);
    // With alpha as transparency the white target keeps weight 128, giving 16, 32, 16; the black
    // source adds nothing at weight 127.
    EXPECT_EQ(Px16(s, 4, 0), uint16_t(16 << 11 | 32 << 5 | 16)) << "black blended at 128 over white";
    EXPECT_EQ(Px16(s, 5, 0), 0xFFFF);
    EXPECT_EQ(Px16(s, 5, 1), 0x07E0);
    EXPECT_EQ(Px16(s, 0, 3), 0xFFFF) << "rows after the end code are not drawn";

    // A copy run with its left 4 columns clipped writes its last 2 at the clip edge.
    memset(s.pixels, 0, size_t(s.pitch) * s.height);
    Rect clip{4, 0, 6, 4};
    GraphicServer::PushClip(&clip, 0);
    ASSERT_EQ(GraphicServer::DrawPixmap(2, 0, 0, 0, 0), 1);
    GraphicServer::PopClip();
    // Column 3 lies left of the clip and stays at the cleared 0.
    EXPECT_EQ(Px16(s, 3, 1), 0);
    EXPECT_EQ(Px16(s, 4, 1), 0x07E0);
    EXPECT_EQ(Px16(s, 5, 1), 0x07E0);

    Surface s15 = MakeSurface(6, 4, 15, 0);
    GraphicServer::SetTarget(&s15);
    EXPECT_EQ(GraphicServer::DrawPixmap(2, 0, 0, 0, 0), 0) << "5-6-5 runs onto a 15-bit target";
    Surface s32 = MakeSurface(6, 4, 32, 0);
    GraphicServer::SetTarget(&s32);
    EXPECT_EQ(GraphicServer::DrawPixmap(1, 0, 0, 0, 0), 1) << "shade runs onto 32 bits draw nothing";
}

TEST_F(DrawTest, ConversionOf565Pixels) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 100; ++i) rawset::Put16(data, 0xFFFF);
    data.push_back(0); // the spare byte
    const std::vector<uint8_t> plain = Block(16, 10, 10, data);
    std::vector<uint8_t> out(GraphicServer::ConvertedBlockSize(plain.data(), 16, 24));
    // 319 = 18 header bytes + 100 pixels × 3 bytes + the spare byte; pixels start at byte 18,
    // where the check below reads.
    EXPECT_EQ(out.size(), 319u);
    const uint8_t* entry = plain.data();
    // ConvertBlock returns 1 and moves the entry pointer to the converted block in out, whose
    // first four bytes hold its size and byte 4 its new depth.
    EXPECT_EQ(GraphicServer::ConvertBlock(&entry, out.data(), 16, 24), 1);
    EXPECT_EQ(entry, out.data());
    EXPECT_EQ(metaset::Get32(out.data()), 319u);
    EXPECT_EQ(out[4], 24);
    // 0xFFFF in 5-6-5 widens by shifting each channel up, 31 << 3 = 0xF8 and 63 << 2 = 0xFC, with
    // the low bits left 0.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 18, out.begin() + 21), (std::vector<uint8_t>{0xF8, 0xFC, 0xF8}));

    std::vector<uint8_t> to15(GraphicServer::ConvertedBlockSize(plain.data(), 16, 15));
    entry = plain.data();
    GraphicServer::ConvertBlock(&entry, to15.data(), 16, 15);
    // Dropping to 5-5-5 keeps the top five green bits, so 0xFFFF becomes 0x7FFF.
    EXPECT_EQ(metaset::Get16(&to15[18]), 0x7FFF);
    EXPECT_EQ(to15[4], 15);

    // Run-length: copy 1 and blend 1; the offsets follow the longer rows.
    const std::vector<uint8_t> runs = Block(0x90, 2, 1, Rows({{0x40, 0xFF, 0xFF, 0x80, 0xE0, 0x07, 9}}));
    std::vector<uint8_t> rle(GraphicServer::ConvertedBlockSize(runs.data(), 16, 24));
    entry = runs.data();
    GraphicServer::ConvertBlock(&entry, rle.data(), 16, 24);
    // Each 2-byte pixel grew to 3 bytes, so a row end that was 1 + 2 + 1 + 2 + 1 = 7 in the source
    // becomes 9.
    EXPECT_EQ(metaset::Get32(&rle[22]), 9u) << "row end after 1 + 3 + 1 + 4 bytes";
    // Run codes and the alpha byte 9 pass through unchanged; 0xFFFF becomes F8 FC F8 and green
    // 0x07E0 becomes 00 FC 00.
    EXPECT_EQ(std::vector<uint8_t>(rle.begin() + 26, rle.begin() + 35),
              (std::vector<uint8_t>{0x40, 0xF8, 0xFC, 0xF8, 0x80, 0x00, 0xFC, 0x00, 9}));
}

TEST_F(DrawTest, AlphaTablesTellingValues) {
    // Each table maps [weight][channel value] to the scaled value: weight 128 takes 255 to 128 and
    // 31 to 16, and weight 64 takes 31 to 8.
    EXPECT_EQ(gAlphaTable8[128][255], 128);
    EXPECT_EQ(gAlphaTable5[128][31], 16);
    EXPECT_EQ(gAlphaTable5[64][31], 8);
    EXPECT_EQ(gAlphaTable6[128][63], 32);
    EXPECT_EQ(gAlphaTable6[64][63], 16);
    // Weight 255 leaves every value as it is and weight 0 gives 0, for all three channel widths.
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(gAlphaTable8[255][c], c);
        EXPECT_EQ(gAlphaTable8[0][c], 0);
        if (c < 32) {
            EXPECT_EQ(gAlphaTable5[255][c], c);
        }
        if (c < 64) {
            EXPECT_EQ(gAlphaTable6[255][c], c);
        }
    }
    // A blend of two channels never carries into the next one.
    for (int a = 0; a < 256; ++a) {
        // Weights a and 255 - a together scale a full channel to at most its maximum, so the sum
        // of two scaled channels fits in its 5, 6 or 8 bits.
        EXPECT_LE(gAlphaTable5[255 - a][31] + gAlphaTable5[a][31], 31) << a;
        EXPECT_LE(gAlphaTable6[255 - a][63] + gAlphaTable6[a][63], 63) << a;
        EXPECT_LE(gAlphaTable8[255 - a][255] + gAlphaTable8[a][255], 255) << a;
    }
}

TEST_F(DrawTest, PaletteTablesAndTint) {
    Open(16, {Block(8, 1, 1, {1}, 1)}, {}, 1, {255, 255, 255});
    // Entry 1 of palette 1 is white in this metaset; the 16- and 15-bit tables hold one packed
    // pixel per entry, and palette 0 has no table.
    EXPECT_EQ(GraphicServer::GetPaletteLut16(1)[1], 0xFFFF);
    EXPECT_EQ(GraphicServer::GetPaletteLut15(1)[1], 0x7FFF);
    EXPECT_EQ(GraphicServer::GetPaletteLut16(0), nullptr);
    // The 32-bit table has four bytes per entry, so entry 1 is at bytes 4 to 7, with 255 in the
    // fourth.
    const uint8_t* lut32 = GraphicServer::GetPaletteLut32(1);
    EXPECT_EQ(std::vector<uint8_t>(lut32 + 4, lut32 + 8), (std::vector<uint8_t>{255, 255, 255, 255}));
    // A tint paints every entry (15, 16, 24) or scales channels (32).
    PaletteSlot& slot = GS().paletteSlots[0];
    slot.tint = red;
    slot.lut15.clear();
    slot.lut16.clear();
    slot.lut32.clear();
    // colors holds three bytes per entry, so indexes 3, 4 and 5 are entry 1.
    slot.colors[3] = 200;
    slot.colors[4] = 100;
    slot.colors[5] = 100;
    // Under the red tint the 15- and 16-bit tables hold red for every entry, entry 7 included.
    EXPECT_EQ(GraphicServer::GetPaletteLut16(1)[7], 0xF800);
    EXPECT_EQ(GraphicServer::GetPaletteLut15(1)[1], 0x7C00);
    lut32 = GraphicServer::GetPaletteLut32(1);
    // The 32-bit table scales instead: only the channel the tint keeps survives, 200 becoming 199,
    // and the others become 0.
    EXPECT_EQ(std::vector<uint8_t>(lut32 + 4, lut32 + 8), (std::vector<uint8_t>{0, 0, 199, 255}));
    // ColorEquals compares exactly: a difference of one unit in one channel gives 0.
    EXPECT_EQ(GraphicServer::ColorEquals(Rgb{128, 128, 128}, Rgb{128, 128, 129}), 0);
    EXPECT_EQ(GraphicServer::ColorEquals(grey, Rgb{128, 128, 128}), 1);
}

TEST_F(DrawTest, LinesFramesAndFills) {
    Surface s = MakeSurface(40, 30, 16, 0);
    GraphicServer::SetTarget(&s);
    // DrawHLine takes x, y and an end x; from -10 to 700 it is cut to columns 0 to 39 and still
    // returns 1.
    EXPECT_EQ(GraphicServer::DrawHLine(-10, 5, 700, white), 1);
    EXPECT_EQ(Px16(s, 0, 5), 0xFFFF);
    EXPECT_EQ(Px16(s, 39, 5), 0xFFFF);
    EXPECT_EQ(s.pixels[5 * s.pitch + 80], 0) << "stops at the clip's right edge";
    // A line at y = 30 is outside the 30-row surface: nothing is drawn, and the result is still 1.
    EXPECT_EQ(GraphicServer::DrawHLine(0, 30, 10, white), 1);
    // An end x equal to the start x draws nothing.
    EXPECT_EQ(GraphicServer::DrawHLine(5, 7, 5, white), 1);
    EXPECT_EQ(Px16(s, 5, 7), 0);
    // With y from 7 to 8, DrawVLine sets only row 7, since the end is exclusive.
    GraphicServer::DrawVLine(3, 7, 8, red);
    EXPECT_EQ(Px16(s, 3, 7), 0xF800);
    EXPECT_EQ(Px16(s, 3, 8), 0);

    memset(s.pixels, 0x11, size_t(s.pitch) * s.height);
    // DrawFrame3D returns 0 here and still draws: the top-left corner gets the first colour, the
    // top-right and bottom-left corners the second, and (20, 20) keeps the fill.
    EXPECT_EQ(GraphicServer::DrawFrame3D(10, 10, 20, 20, white, black), 0);
    EXPECT_EQ(Px16(s, 10, 10), 0xFFFF);
    EXPECT_EQ(Px16(s, 20, 10), 0x0000);
    EXPECT_EQ(Px16(s, 10, 20), 0x0000);
    EXPECT_EQ(Px16(s, 20, 20), 0x1111);

    // Left equal to right makes an empty rectangle, which returns 0.
    EXPECT_EQ(GraphicServer::FillRect(4, 4, 4, 9, white), 0);
    GraphicServer::SetDrawColor(blue);
    // FillRectCurrent uses the colour from SetDrawColor; its right edge 2 is exclusive, so column
    // 2 keeps 0x1111.
    EXPECT_EQ(GraphicServer::FillRectCurrent(0, 0, 2, 2), 1);
    EXPECT_EQ(Px16(s, 1, 1), 0x001F);
    EXPECT_EQ(Px16(s, 2, 1), 0x1111);

    const struct {
        uint16_t before;
        Rgb colour;
        uint16_t after;
    } translucent[] = {{0xFFFF, black, 0x7BEF}, {0x0000, white, 0x7BEF}};
    for (const auto& c : translucent) {
        // Only pixel (0, 0) is set before each fill, since only it is filled and read.
        memcpy(s.pixels, &c.before, 2);
        EXPECT_EQ(GraphicServer::FillRectTranslucent(0, 0, 1, 1, c.colour), 1);
        EXPECT_EQ(Px16(s, 0, 0), c.after);
    }
    Surface s24 = MakeSurface(3, 2, 24, 0);
    GraphicServer::SetTarget(&s24);
    EXPECT_EQ(GraphicServer::FillRectTranslucent(0, 0, 1, 1, Rgb{255, 0, 0}), 1);
    // On 24 bits, 255 over 0 gives 127 in the first byte.
    EXPECT_EQ(std::vector<uint8_t>(s24.pixels, s24.pixels + 3), (std::vector<uint8_t>{127, 0, 0}));
    EXPECT_EQ(GraphicServer::FillRect(0, 1, 3, 2, Rgb{1, 2, 3}), 1);
    // FillRect writes the Rgb's three fields as the pixel's three bytes, in the same order.
    EXPECT_EQ(std::vector<uint8_t>(Px(s24, 0, 1), Px(s24, 0, 1) + 9),
              (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    Surface s8 = MakeSurface(4, 1, 8, 0);
    GraphicServer::SetTarget(&s8);
    GraphicServer::DrawHLine(0, 0, 2, white);
    // On an 8-bit target the line writes index 123 for white.
    EXPECT_EQ(s8.pixels[1], 123);
    // FillRect refuses the 8-bit target with 0 and leaves its pixels as they were.
    EXPECT_EQ(GraphicServer::FillRect(0, 0, 4, 1, white), 0);
    EXPECT_EQ(s8.pixels[3], 0);
}

TEST_F(DrawTest, ClipStackIntersects) {
    Surface s = MakeSurface(100, 100, 16, 0);
    s.clip = Rect{10, 10, 50, 50};
    GraphicServer::SetTarget(&s);
    Rect wide{0, 20, 200, 40};
    // Pushed with 1, the rectangle is intersected with the surface's clip {10, 10, 50, 50}, giving
    // {10, 20, 50, 40}.
    GraphicServer::PushClip(&wide, 1);
    EXPECT_EQ(s.clip.left, 10);
    EXPECT_EQ(s.clip.right, 50);
    EXPECT_EQ(s.clip.top, 20);
    // PopClip puts back the surface's own clip.
    GraphicServer::PopClip();
    EXPECT_EQ(s.clip.top, 10);
    EXPECT_EQ(s.clip.bottom, 50);
}

TEST_F(DrawTest, DepthRoutinesWriteBiasedDepths) {
    // Entry 112: 5-6-5 with depth onto 16 bits; no depth test.
    const uint8_t src[4] = {0x10, 0x00, 0x34, 0x12};
    uint8_t dst[2] = {0, 0};
    uint8_t depth[2] = {0, 0};
    // Entry 112 is called directly on one pixel: the source holds a depth word 0x0010 and then the
    // pixel 0x1234, and the written depth 0x15 is that depth plus the bias 5 passed in.
    gBlitterTable[112](src, dst, depth, nullptr, 1, 1, 0, 2, 2, 5, nullptr, 0, 0);
    EXPECT_EQ(metaset::Get16(dst), 0x1234);
    EXPECT_EQ(metaset::Get16(depth), 0x15);
}
