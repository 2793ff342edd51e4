// Every page of the menu in the live program: what it shows, what its
// widgets store and change, and how it copes with bad stored values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "MenuFixture.h"
#include "gfx2d/GraphicServer.h"
#include "menu/ControlsPage.h"
#include "menu/MousePage.h"
#include "menu/PreviewSlider.h"
#include "menu/RendererPage.h"
#include "menu/SoundPage.h"
#include "menu/VideoPage.h"
#include "platform/CdPlayer.h"
#include "platform/SoundSystem.h"
#include "widgets/SliderWidget.h"

namespace {

// The last presented frame as a PPM picture.
void WriteFrame(const os::CapturedFrame& f, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << f.width << " " << f.height << "\n255\n";
    for (uint16_t p : f.pixels) {
        const auto r = static_cast<char>(((p >> 11) & 31) * 255 / 31);
        const auto g = static_cast<char>(((p >> 5) & 63) * 255 / 63);
        const auto b = static_cast<char>((p & 31) * 255 / 31);
        out << r << g << b;
    }
}

// The font a caption is drawn in: buttons in 6 on the plain and end
// pages, labels in 4 but for the quit question, and everything in 4 on
// the option pages and the level list.
int32_t CaptionFont(uint32_t page, bool label) {
    if ((page >= 5 && page <= 9) || page == 12) return 4;
    return label && page != 4 ? 4 : 6;
}

TEST_F(MenuTest, EveryPageShowsAndItsCaptionsFitTheirWidgets) {
    const char* shots = std::getenv("ZOR_MENU_SHOTS");
    RunMenu([&](ScriptedMenu& menu) {
        for (uint32_t id = 1; id <= 12; ++id) {
            SCOPED_TRACE(id);
            menu.Show(id);
            ASSERT_NE(menu.page, nullptr);
            EXPECT_GT(menu.widgets.Count(), 0u);
            for (uint32_t i = 0; i < menu.widgets.Count(); ++i) {
                Widget* w = menu.widgets[i];
                const char* text = nullptr;
                if (w->IsType(WT_TEXT_BUTTON)) text = static_cast<TextButtonWidget*>(w)->GetText();
                if (w->IsType(WT_LABEL)) text = static_cast<LabelWidget*>(w)->GetText();
                if (!text) continue;
                int32_t tw = 0, th = 0;
                GraphicServer::PushFont(CaptionFont(id, w->IsType(WT_LABEL)));
                GraphicServer::MeasureTextExact(text, &tw, &th, -1);
                GraphicServer::PopTextState();
                Rect r{};
                w->GetScreenRect(&r);
                EXPECT_LE(tw + 6, r.right - r.left) << text;
                EXPECT_GE(r.left, 0) << text;
                EXPECT_LE(r.right, 640) << text;
                EXPECT_GE(r.top, 0) << text;
                EXPECT_LE(r.bottom, 480) << text;
            }
            menu.Send(EV_REFRESH);
            if (shots && !paced.Frames().empty())
                WriteFrame(paced.Frames().back(), std::string(shots) + "/page" + std::to_string(id) + ".ppm");
        }
    });
}

} // namespace
