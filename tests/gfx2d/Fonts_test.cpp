// Fonts and text: loading by reference, measuring, drawing, colours (the
// palette tint) and the text-state stack; and the demo fonts.
#include <cstdlib>
#include <cstring>

#include "GfxFixture.h"
#include "gfx2d/GraphicServerState.h"
#include "support/DemoData.h"
#include "support/FontFixture.h"

namespace {

// Fixture whose Open builds a two-set metaset of fixture fonts with an 8-pixel line height; Open
// only opens the file, so each test calls LoadFont before it measures or draws.
class FontTest : public GfxTest {
protected:
    // Font 1 in set 1 (ids 1..), font 2 in set 2 (ids 50..).
    void Open(const std::vector<FixtureGlyph>& glyphs, const std::vector<FixtureGlyph>& second = {}) {
        writers::MetasetSpec spec;
        spec.recordFormats = {16};
        spec.setCount = 2;
        AddFixtureFont(spec, 1, 1, glyphs, 8, "Plain");
        // Font 2 and set 2 get glyphs only when the second list is non-empty.
        if (!second.empty()) AddFixtureFont(spec, 2, 50, second, 8, "Second");
        ASSERT_EQ(GraphicServer::OpenMetaset(1, WriteBytes(Build(spec)).c_str()), 1) << Report();
    }
    // Calls MeasureText and checks that it returns 1 and reports the 8-pixel height; a limit of -1
    // measures the whole text.
    int32_t Width(const char* text, int32_t limit = -1) {
        int32_t w = -1, h = -1;
        EXPECT_EQ(GraphicServer::MeasureText(text, &w, &h, limit), 1);
        EXPECT_EQ(h, 8);
        return w;
    }
    // Gives MeasureTextExact's width, and hands back its return code through result when asked.
    int32_t Exact(const char* text, int32_t count = -1, int* result = nullptr) {
        int32_t w = -1, h = -1;
        const int r = GraphicServer::MeasureTextExact(text, &w, &h, count);
        if (result) *result = r;
        return w;
    }
};

TEST_F(FontTest, MeasuresAdvancesSpacingAndLimits) {
    // Glyphs are {code, pixel width, advance}: 'c', 'd' and 'e' have width 9 and advances 5, 6 and
    // 7, so totals by advance and by ink width differ.
    Open({{'a', 3, 7}, {'b', 4, 9}, {'z', 2, 0}, {'c', 9, 5}, {'d', 9, 6}, {'e', 9, 7}, {0xB9, 4, 11}});
    ASSERT_EQ(GraphicServer::LoadFont(1), 1);
    GraphicServer::SetLetterSpacing(2);
    // MeasureText sums the advances plus the spacing between glyphs: "ab" = 7 + 2 + 9, a limit of
    // 1 counts only 'a', and a limit of 0 gives 0.
    const struct {
        const char* text;
        int32_t limit;
        int32_t width;
    } cases[] = {
            {"ab", -1, 18},
            {"ab", 1, 7},
            {"ab", 0, 0},
            {"", -1, 0},
            {"azb", -1, 7 + 2 + 0 + 2 + 9}, // the spacing goes before an advance of 0 too
    };
    for (const auto& c : cases) EXPECT_EQ(Width(c.text, c.limit), c.width) << c.text << " limit " << c.limit;

    GraphicServer::SetLetterSpacing(1);
    int result = 0;
    // MeasureTextExact counts the last glyph by its width instead of its advance and adds no
    // spacing before it: 5 + 1 + 6 + 9 = 21 for "cde".
    EXPECT_EQ(Exact("cde", -1, &result), 5 + 1 + 6 + 9);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Exact("cde", 2), 5 + 9) << "no spacing before the last glyph";
    // A count of 0 still succeeds, with width 0.
    EXPECT_EQ(Exact("cde", 0, &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Exact("cde", 99), 21) << "the count is clamped to the text";
    EXPECT_EQ(Exact("", -1), 0);

    int32_t advance = 0, h = 0;
    // A code above 127, passed as a char, still finds its glyph's advance.
    EXPECT_EQ(GraphicServer::MeasureChar(char(0xB9), &advance, &h), 1);
    EXPECT_EQ(advance, 11);
    EXPECT_EQ(h, 8);
}

TEST_F(FontTest, LoadsByReferenceSelectsAndFinds) {
    Open({{'a', 3, 7}}, {{'a', 3, 7}});
    EXPECT_EQ(GraphicServer::LoadFont(0), 0);
    EXPECT_EQ(GraphicServer::LoadFont(9), 0) << "a font the file does not have";
    // Each LoadFont adds one reference to the font's set, so two loads need two unloads, and a
    // third unload fails with 0.
    EXPECT_EQ(GraphicServer::LoadFont(2), 1);
    EXPECT_EQ(GraphicServer::LoadFont(2), 1);
    EXPECT_EQ(GraphicServer::UnloadFont(2), 1);
    EXPECT_EQ(GraphicServer::GetSetRefCount(2), 1) << "one reference is left";
    EXPECT_EQ(GraphicServer::UnloadFont(2), 1);
    EXPECT_EQ(GraphicServer::GetSetRefCount(2), 0);
    EXPECT_EQ(GraphicServer::UnloadFont(2), 0);

    // FindFont matches names without regard to case and gives 0 for an unknown name.
    EXPECT_EQ(GraphicServer::FindFont("SECOND"), 2);
    EXPECT_EQ(GraphicServer::FindFont("plain"), 1);
    EXPECT_EQ(GraphicServer::FindFont("nothing"), 0);
    EXPECT_EQ(GraphicServer::SelectFont(2), 1);
    // SelectFont(0) fails and keeps font 2 as the current font.
    EXPECT_EQ(GraphicServer::SelectFont(0), 0);
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 2);
}

TEST_F(FontTest, DrawsGlyphsSkippingThoseWithoutAdvance) {
    Open({{'a', 2, 4, 255, 0, 0}, {'z', 2, 0, 0, 255, 0}, {'b', 2, 4, 0, 0, 255}});
    Surface s = MakeSurface(20, 8, 16);
    GraphicServer::SetTarget(&s);
    // DrawText fails with 0 until the font's set is loaded.
    EXPECT_EQ(GraphicServer::DrawText("ab", 0, 0), 0) << "the font is not loaded";
    ASSERT_EQ(GraphicServer::LoadFont(1), 1);
    GraphicServer::SetLetterSpacing(1);
    // Unlike MeasureText, which counts the spacing around a zero-advance glyph, DrawText skips 'z'
    // together with its spacing.
    EXPECT_EQ(GraphicServer::DrawText("azb", 1, 1), 1);
    // a at 1, z neither drawn nor spaced, b at 1 + 4 + 1.
    const uint16_t red = 0xF800, blue = 0x001F;
    std::string row;
    // Row 2 is read as a string: each glyph's colour marks where it landed, and '.' marks an
    // untouched pixel.
    for (int x = 0; x < 12; ++x) {
        const uint16_t p = Px16(s, x, 2);
        row += p == red ? 'a' : p == blue ? 'b' : p == 0 ? '.' : '?';
    }
    EXPECT_EQ(row, ".aa...bb....");
    EXPECT_EQ(Px16(s, 1, 0), 0) << "glyph tops are at y";
    EXPECT_EQ(Px16(s, 1, 1 + kFixtureGlyphHeight), 0);

    std::memset(s.pixels, 0, size_t(s.pitch) * s.height);
    // The fourth argument limits how many glyphs are drawn, so only 'a' is.
    EXPECT_EQ(GraphicServer::DrawText("ab", 0, 0, 1), 1);
    EXPECT_EQ(Px16(s, 0, 0), red);
    EXPECT_EQ(Px16(s, 6, 0), 0) << "the limit ends the text";
}

TEST_F(FontTest, ColourIsThePaletteTintAndChangesRebuildTablesOnlyOnChange) {
    Open({{'a', 2, 4}});
    // Before its set is loaded a font reports white, and setting its colour fails with a report
    // line.
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), white)) << "unloaded glyphs";
    EXPECT_EQ(GraphicServer::SetFontColor(red, 1), 0);
    EXPECT_NE(Report().find("Pixmap belongs to unloaded set"), std::string::npos);
    ASSERT_EQ(GraphicServer::LoadFont(1), 1);
    // Once loaded the colour is grey, and for GetFontColor font 0 means the current font, while
    // SetFontColor refuses font 0.
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), grey));
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(0), grey));
    EXPECT_EQ(GraphicServer::SetFontColor(red, 0), 0);

    Surface s = MakeSurface(4, 8, 16);
    GraphicServer::SetTarget(&s);
    ASSERT_EQ(GraphicServer::DrawText("a", 0, 0), 1);
    EXPECT_EQ(Px16(s, 0, 0), 0xFFFF) << "untinted: the glyph's own white";
    // The font uses palette slot 0, whose 16-bit table is filled after the draw.
    PaletteSlot& palette = GS().paletteSlots.at(0);
    ASSERT_FALSE(palette.lut16.empty());

    EXPECT_EQ(GraphicServer::SetFontColor(grey, 1), 1);
    EXPECT_FALSE(palette.lut16.empty()) << "the same colour keeps the tables";
    EXPECT_EQ(GraphicServer::SetFontColor(Rgb{0, 255, 0}, 1), 1);
    EXPECT_TRUE(palette.lut16.empty()) << "a new colour frees them";
    // The next draw rebuilds the table under the green tint.
    ASSERT_EQ(GraphicServer::DrawText("a", 0, 0), 1);
    EXPECT_EQ(Px16(s, 0, 0), 0x07E0) << "tinted green";
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), Rgb{0, 255, 0}));
}

TEST_F(FontTest, TextStatePushAndPopRoundTrip) {
    Open({{'a', 2, 4}}, {{'a', 2, 4, 200, 200, 200}}); // two colours: two palettes
    ASSERT_EQ(GraphicServer::LoadFont(1), 1);
    ASSERT_EQ(GraphicServer::LoadFont(2), 1);
    GraphicServer::SetFontColor(blue, 1);
    GraphicServer::SetLetterSpacing(4);

    // Font 0 keeps the current font 1 while the colour and spacing are pushed.
    GraphicServer::PushTextState(0, red, 3);
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 1);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), red));
    EXPECT_EQ(GraphicServer::GetLetterSpacing(), 3);
    GraphicServer::PushFontAndColor(2, green);
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 2);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(2), green));
    // PushFontAndColor leaves the spacing at 3.
    EXPECT_EQ(GraphicServer::GetLetterSpacing(), 3);
    GraphicServer::PushColor(white);
    // PushColor tinted the current font 2 white; PushFont then switches to font 1, whose colour is
    // still red.
    GraphicServer::PushFont(1);
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 1);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), red)) << "PushFont keeps the colour";
    // Each pop undoes one push, last first: PushFont, PushColor, PushFontAndColor, then
    // PushTextState, ending at font 1, blue and spacing 4.
    GraphicServer::PopTextState();
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 2);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(2), white));
    GraphicServer::PopTextState();
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(2), green));
    GraphicServer::PopTextState();
    // Font 2 is back to grey, the colour it had before any push.
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(2), grey));
    GraphicServer::PopTextState();
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 1);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), blue));
    EXPECT_EQ(GraphicServer::GetLetterSpacing(), 4);
    EXPECT_TRUE(GS().textStateStack.empty());

    GraphicServer::PopTextState(); // an unpaired pop changes nothing
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 1);
    EXPECT_EQ(GraphicServer::GetLetterSpacing(), 4);
}

TEST_F(FontTest, GlyphBackgroundLeavesTheTargetUnchanged) {
    Open({{'a', 4, 5, 255, 255, 255, 2}});
    ASSERT_EQ(GraphicServer::LoadFont(1), 1);
    // The surface starts with 0x5A in every byte, so a pixel still reading 0x5A5A was not written
    // by the glyph.
    Surface s = MakeSurface(6, 8, 16, 0x5A);
    GraphicServer::SetTarget(&s);
    ASSERT_EQ(GraphicServer::DrawText("a", 0, 0), 1);
    EXPECT_EQ(Px16(s, 0, 0), 0x5A5A) << "clear glyph pixel";
    EXPECT_EQ(Px16(s, 1, 3), 0x5A5A);
    EXPECT_EQ(Px16(s, 2, 0), 0xFFFF) << "covered glyph pixel";
}

// ---------------------------------------------------------------- demo fonts

std::string DemoMetaset() { return BuildFile("data/P_GAME.BMB"); }

// The 18 byte codes beyond printable ASCII that every demo font must also cover.
const unsigned char kPolish[] = {0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1,
                                 0xF1, 0xD3, 0xF3, 0x8C, 0x9C, 0x8F, 0x9F, 0xAF, 0xBF};

TEST_F(GfxTest, DemoFontsCoverAsciiAndPolishAndDrawInTheLineBox) {
    // Builds the demo metaset from data/P_GAME.BMB and opens it; it must hold at least three
    // fonts, each checked in turn from font 1.
    ASSERT_EQ(GraphicServer::OpenMetaset(2, DemoMetaset().c_str()), 1) << Report();
    GraphicServer::State& st = GS();
    ASSERT_GE(st.fontHeaders.size(), 3u);
    for (int font = 1; font <= int(st.fontHeaders.size()); ++font) {
        SCOPED_TRACE("font " + std::to_string(font));
        ASSERT_EQ(GraphicServer::LoadFont(font), 1);
        GraphicServer::SelectFont(font);
        // Font n's header is fontHeaders[n - 1]; it gives the first glyph id and a table that maps
        // each byte code to an offset from that id.
        const uint8_t* h = st.fontHeaders[font - 1].data();
        const int32_t first = int32_t(metaset::Get32(h + metaset::kFontFirstIdOffset));
        EXPECT_GT(first, 35) << "clear of the interface pictures";
        int32_t lineHeight = 0, advance = 0;
        GraphicServer::MeasureChar(' ', &advance, &lineHeight);
        EXPECT_GT(advance, 0) << "the blank has an advance";
        int palette = -1;
        std::vector<unsigned char> codes(kPolish, kPolish + sizeof kPolish);
        for (int c = 32; c <= 126; ++c) codes.push_back(uint8_t(c));
        // Each of the 256 codes must have an advance exactly when it is in the covered list.
        for (int c = 0; c < 256; ++c) {
            const bool covered = std::find(codes.begin(), codes.end(), c) != codes.end();
            GraphicServer::MeasureChar(char(c), &advance, &lineHeight);
            EXPECT_EQ(advance > 0, covered) << "code " << c;
            if (!covered) continue;
            // The glyph id is the first id plus the code's entry in the header's index table, and
            // it must not pass the highest pixmap id.
            const int32_t id = first + h[metaset::kFontGlyphIndexOffset + c];
            EXPECT_LE(uint32_t(id), st.header.highestPixmapId);
            uint8_t raw[20];
            // GetBlockHeader copies the glyph's block header into raw; every glyph must be a
            // format-8 palette block.
            ASSERT_EQ(GraphicServer::GetBlockHeader(raw, 0, id, 0), 1) << "code " << c;
            const metaset::BlockHeader b = metaset::ReadBlockHeader(raw);
            EXPECT_EQ(b.format, 8);
            // The first covered glyph's palette becomes the one every later glyph must share.
            if (palette < 0) palette = b.palette;
            EXPECT_EQ(b.palette, palette) << "one palette per font";
        }
        // Every Polish letter draws inside the line box below the top. The
        // shadow fonts (5 and 7) stand up to 6 pixels higher: the widgets
        // draw a shadow 7 pixels below its text, and it is to land 1 to 2
        // pixels off.
        const int rise = font == 5 || font == 7 ? 6 : 0;
        Surface s = MakeSurface(48, lineHeight + 16, 16, 0x5A); // the shadow fonts are black
        GraphicServer::SetTarget(&s);
        for (unsigned char c : kPolish) {
            std::memset(s.pixels, 0x5A, size_t(s.pitch) * s.height);
            const char text[2] = {char(c), 0};
            ASSERT_EQ(GraphicServer::DrawText(text, 4, 8), 1);
            // Bounds of the pixels that differ from the background, starting from values that any
            // drawn row replaces.
            int drawn = 0, top = 1000, bottom = -1;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    if (Px16(s, x, y) != 0x5A5A) {
                        ++drawn;
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GT(drawn, 4) << "code " << int(c);
            // Drawn at y = 8, a letter must start no higher than row 8 (row 2 for the shadow
            // fonts) and end within the line height.
            EXPECT_GE(top, 8 - rise) << "code " << int(c);
            EXPECT_LT(bottom, 8 + lineHeight) << "code " << int(c);
        }
        // The target is cleared before s, which is local to this iteration, goes away.
        GraphicServer::SetTarget(nullptr);
    }
    // Fonts share no palette, so each keeps its own colour.
    GraphicServer::SetFontColor(red, 1);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(3), grey));
}

} // namespace
