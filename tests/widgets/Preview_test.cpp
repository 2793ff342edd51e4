// A headless frame of a few widgets drawn with the demo data, written as a
// BMP (and kept as a picture, when asked for, so that a person can look at
// what a user would see).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "WidgetFixture.h"
#include "core/Bmp.h"
#include "support/DemoData.h"
#include "support/Pictures.h"
#include "widgets/ButtonWidget.h"
#include "widgets/ColorBoxWidget.h"
#include "widgets/LabelWidget.h"
#include "widgets/PictureWidget.h"
#include "widgets/PointerWidget.h"
#include "widgets/ProgressBarWidget.h"
#include "widgets/TextButtonWidget.h"

namespace {

// The frame's widgets in drawing order, owned.
struct PtrWidgets {
    // Takes ownership of a widget made with new and also records it in the drawing list. The same
    // typed pointer comes back, so the caller can go on setting it up. Widgets are drawn in the
    // order they were added.
    template <typename T>
    T* Add(T* widget) {
        owned.emplace_back(widget);
        all.push_back(widget);
        return widget;
    }
    std::vector<std::unique_ptr<Widget>> owned;
    std::vector<Widget*> all;
};

// The pixels are 16-bit, so each row is w * 2 bytes. The file is closed even when WriteBmp fails.
// Success needs both a clean close and a WriteBmp result of 1.
bool WriteFrame(const std::string& path, const std::vector<uint8_t>& pixels, int w, int h) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const int ok = WriteBmp(f, nullptr, pixels.data(), w * 2, 0, 0, w, h, 16, 24);
    return fclose(f) == 0 && ok == 1;
}

TEST_F(WidgetTest, DemoWidgetsDrawIntoAFrame) {
    // On failure, the report file's text is printed to show why the metaset did not open.
    ASSERT_EQ(GraphicServer::OpenMetaset(2, BuildFile("data/P_GAME.BMB").c_str()), 1) << dir.Read("report.txt");
    ASSERT_EQ(GraphicServer::LoadSet(1), 1);
    // Fonts 3, 1, 4 and 5 are all picked later by SelectFont or SetFonts.
    for (int font : {1, 3, 4, 5}) ASSERT_EQ(GraphicServer::LoadFont(font), 1);
    const int w = 480, h = 320;
    // Two bytes per pixel, all zero: 480 * 320 * 2 = 307200 bytes.
    std::vector<uint8_t> pixels(size_t(w) * h * 2, 0);
    Surface target{pixels.data(), w, h, 16, w * 2, Rect{0, 0, w, h}, 0};
    GraphicServer::SetTarget(&target);

    PtrWidgets widgets;
    // Added first, so the tiled band is drawn under every other widget.
    auto* band = widgets.Add(new TiledPictureWidget);
    // Biased shifts every edge by WIDGET_COORD_BIAS, and Init takes the shifted rectangle.
    const Rect all = Biased(0, 0, w, h);
    band->Init(&all, 7);
    band->SetSize(w, h);
    auto* frame = widgets.Add(new PictureWidget(3));
    frame->MoveToScreen(20, 10);
    GraphicServer::SelectFont(3);
    auto* title = widgets.Add(new LabelWidget);
    title->InitFromText("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    title->SetFonts(3, -1);
    // The title's top is 10 + 6 + (28 - 14) / 2 = 23.
    title->MoveToScreen(40, 10 + 6 + (28 - 14) / 2);
    // The three labels below are built while font 1 is selected.
    GraphicServer::SelectFont(1);
    const char* lines[] = {
            "\xA3\xF3"
            "d\x9F, \x8C"
            "wi\xEAtokrzyskie, \xAF\xF3\xB3w",
            "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF",
            "ASCII: !\"#$%&'()*+,-./0123456789:;<=>?@ [\\]^_`{|}~"};
    for (int i = 0; i < 3; ++i) {
        // Rows are 20 apart and 18 high: tops 64, 84 and 104. The white check below reads the
        // first row.
        const Rect r = Biased(44, 64 + 20 * i, 430, 64 + 20 * i + 18);
        auto* label = widgets.Add(new LabelWidget(&r, lines[i]));
        if (i == 2) label->SetColor(Rgb{120, 220, 255});
    }
    const Rect barRect = Biased(44, 140, 300, 152);
    auto* bar = widgets.Add(new ProgressBarWidget(&barRect, 7));
    bar->SetValue(6);
    auto* tint = widgets.Add(new ColorBoxWidget);
    tint->Init(Rgb{40, 20, 0});
    tint->SetSize(120, 12);
    tint->MoveToScreen(310, 140);
    const Rect textRect = Biased(44, 170, 220, 212);
    auto* menu = widgets.Add(new TextButtonWidget(&textRect, "Opcje d\x9Fwi\xEAku", 1));
    menu->SetFonts(4, 5);
    menu->SetHighlight(1);
    const Rect plainRect = Biased(230, 170, 440, 212);
    auto* other = widgets.Add(new TextButtonWidget(&plainRect,
                                                   "Wyj\x9C"
                                                   "cie",
                                                   1));
    other->SetFonts(4, 5);
    other->SetPressed(1);
    auto* ok = widgets.Add(new ButtonWidget(9, 1));
    ok->MoveToScreen(110, 240);
    auto* cancel = widgets.Add(new ButtonWidget(12, 1));
    cancel->MoveToScreen(270, 240);
    cancel->SetHighlight(1);
    // Added last, so the pointer is drawn over the buttons.
    auto* pointer = widgets.Add(new PointerWidget);
    pointer->Init(1);
    pointer->MoveToScreen(300, 252);

    // Every widget must report success from Draw, in the order it was added.
    for (Widget* widget : widgets.all) EXPECT_EQ(widget->Draw(), 1);

    // Text is there: the label rows hold the font's white.
    int white = 0;
    // Counts pixels in the first label row (y 64 to 81, x 44 to 199) where both bytes are 0xFF.
    for (int y = 64; y < 82; ++y)
        for (int x = 44; x < 200; ++x)
            white += pixels[(size_t(y) * w + x) * 2] == 0xFF && pixels[(size_t(y) * w + x) * 2 + 1] == 0xFF;
    EXPECT_GT(white, 40);

    ASSERT_TRUE(WriteFrame(dir / "widgets.bmp", pixels, w, h));
    // A 24-bit picture of 480 x 320 needs 460800 bytes for its pixels alone, so with a header the
    // file must be larger.
    EXPECT_GT(std::filesystem::file_size(dir / "widgets.bmp"), size_t(w) * h * 3);
    EXPECT_TRUE(KeepPicture("widgets-preview.bmp", pixels.data(), w * 2, w, h, 16));
    // The target points into this test's pixel vector, so it is cleared before that vector goes
    // away.
    GraphicServer::SetTarget(nullptr);
}

} // namespace
