// A metaset for the text and dialog tests: three fonts covering printable
// ASCII and a few Windows-1250 letters, a frame and the answer buttons, and
// named picture pages whose pictures live in a set nobody loads.
#pragma once
#include "WidgetFixture.h"

enum : uint32_t {
    kFrame = 14, // 200 x 150, set 1
    kPageA = 30, // 100 x 60, set 5
    kPageB = 31, // 80 x 40, set 5
    kPageSet = 5,
};

class DialogTest : public WidgetTest {
protected:
    // Glyph codes of every fixture font: ASCII 32..126 and ą, ł, Ą, Ł.
    static std::vector<FixtureGlyph> Glyphs(int width, int advance, int blankAdvance) {
        std::vector<FixtureGlyph> g;
        g.push_back({' ', 1, blankAdvance, 255, 255, 255, 1});
        for (int c = 33; c < 127; ++c) g.push_back({uint8_t(c), width, advance});
        for (int c : {0xB9, 0xB3, 0xA5, 0xA3}) g.push_back({uint8_t(c), width, advance});
        return g;
    }

    // Fonts: 1 "Main" (advance 5, blank 3, line 8), 2 "Wide" (advance 7,
    // blank 4, line 10), 3 "Dialog" (as Main). Set 1 holds the frame, the
    // buttons 9 to 13 (30 x 16) and is loaded.
    void OpenDialogFixture() {
        writers::MetasetSpec spec;
        spec.recordFormats = {24};
        spec.setCount = 5;
        spec.pixmaps.push_back({kFrame, 1, false, {Solid(200, 150, 40, 40, 120)}});
        for (uint32_t id = 9; id <= 13; ++id)
            spec.pixmaps.push_back({int(id), 1, false, {Solid(30, 16, 0, uint8_t(100 + id * 10), 0)}});
        spec.pixmaps.push_back({kPageA, kPageSet, false, {Solid(100, 60, 200, 120, 0)}});
        spec.pixmaps.push_back({kPageB, kPageSet, false, {Solid(80, 40, 0, 120, 200)}});
        AddFixtureFont(spec, 2, 100, Glyphs(4, 5, 3), 8, "Main");
        AddFixtureFont(spec, 3, 300, Glyphs(6, 7, 4), 10, "Wide");
        AddFixtureFont(spec, 4, 500, Glyphs(4, 5, 3), 8, "Dialog");
        spec.pages.push_back({"page1", kPageA, 0, {{2, 10, 10, 40, 30}, {3, 50, 10, 60, 20}}});
        spec.pages.push_back({"page2", kPageB, 0, {{1, 0, 0, 20, 20}}});
        spec.pages.push_back({"blank", 0, 0, {}});
        std::string error;
        const std::string path = dir / "dialogs.bmb";
        ASSERT_TRUE(writers::WriteMetasetFile(spec, path, &error)) << error;
        ASSERT_EQ(GraphicServer::OpenMetaset(1, path.c_str()), 1) << dir.Read("report.txt");
        ASSERT_EQ(GraphicServer::LoadSet(1), 1);
        ASSERT_EQ(GraphicServer::LoadFont(1), 1);
        ASSERT_EQ(GraphicServer::LoadFont(2), 1);
        ASSERT_EQ(GraphicServer::LoadFont(3), 1);
        GraphicServer::SelectFont(1);
    }
};
