// The OpenGL frame's 2-D layers are drawn (over black and over white) only
// when something asked for a repaint since the picture was last drawn; the
// renderer still gets the picture every frame, with nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx2d/GraphicServer.h"
#include "render/CurrentRenderer.h"
#include "platform/DirtyRectSet.h"
#include "platform/RendererChoice.h"
#include "render/Renderer.h"
#include "sim/LevelScreen.h"
#include "support/GameFrame.h"
#include "support/HeadlessPlatform.h"
#include "support/IdleRenderer.h"
#include "support/SavedGlobal.h"

namespace {

// An overlay that counts how often the layer stack draws it.
struct CountingWidget : Widget {
    // Each call is one draw of this overlay by the layer stack; a frame that draws the layers over
    // black and over white adds 2.
    int Draw() override {
        ++draws;
        return 1;
    }
    int draws = 0;
};

// The drawLayers lambda captures nothing, so it reaches the fixture's vector through this global;
// TearDown clears it again.
std::vector<Rect>* gChangedRects = nullptr;

class LevelGlLayerSkip : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        SetSixteenBitGameFrame();
        // The frame-rate overlay starts off, because while it shows every frame redraws the layers
        // (the "they still show" case expects 2).
        gGame.fpsOverlayOn = 0;
        gDirtyRects.SetSize(640, 480);
        // Reset before the first frame so that no repaint is left pending from earlier tests.
        gDirtyRects.Reset();
        gOpenGl.renderer = &renderer;
        gCurrentRenderer.SetDrawing(&renderer);
        gRendererChoice.SetOpenGlChosen(true);
        gChangedRects = &changed;
        // Records the changed rectangle the renderer is handed each frame; a frame that skips the
        // layers hands {0, 0, 0, 0}.
        gOpenGl.drawLayers = [](const uint8_t*, int32_t, int32_t, const Rect& r) { gChangedRects->push_back(r); };
        // A still view stands for the 3-D one: only the layers are drawn.
        level.freezeFrame = GraphicServer::CreateSurface(64, 48, 16);
        ASSERT_NE(level.freezeFrame, nullptr);
        widget = new CountingWidget;
        widget->SetSize(20, 20);
        widget->MoveToScreen(10, 10);
        level.overlays.Append(widget);
    }
    void TearDown() override {
        // Cleared so that no later drawLayers call writes into this fixture's vector once it is
        // gone.
        gChangedRects = nullptr;
        HeadlessPlatform::TearDown();
    }

    IdleRenderer renderer;
    // These are members built before SetUp runs, so they hold the globals as they stood before
    // SetUp overwrote them.
    SavedGlobal<OpenGlServices> savedGl{gOpenGl};
    SavedGlobal<CurrentRenderer> savedCurrent{gCurrentRenderer};
    SavedGlobal<RendererChoice> savedChoice{gRendererChoice};
    SavedGlobal<uint32_t> savedFps{gGame.fpsOverlayOn};
    SavedGlobal<int32_t> savedWidth{gGame.width};
    SavedGlobal<int32_t> savedHeight{gGame.height};
    SavedGlobal<int32_t> savedDepth{gGame.realBitsPerPixel};
    SavedGlobal<DirtyRectSet> savedRects{gDirtyRects};
    std::vector<Rect> changed;
    ScreenResult result;
    // result is declared before level, so it is destroyed after the level that holds its address.
    LevelScreen level{&result};
    CountingWidget* widget = nullptr;
};

TEST_F(LevelGlLayerSkip, TheLayersAreDrawnAgainOnlyAfterARepaintWasAskedFor) {
    ASSERT_EQ(level.Redraw(), 1);
    // Nothing has been drawn yet, so the first frame paints the layers over both grounds.
    ASSERT_EQ(widget->draws, 2) << "the first frame draws over both grounds";
    const struct {
        const char* between;
        std::function<void()> change;
        int draws; // of the next frame
    } cases[] = {
            {"nothing", [] {}, 0},
            {"the widget asks for a repaint", [this] { widget->Invalidate(); }, 2},
            {"nothing again", [] {}, 0},
            {"the dirty rectangles start afresh", [] { gDirtyRects.Reset(); }, 2},
            {"a widget joins the dialog's layer", [this] { level.dialogWidgets.Append(new CountingWidget); }, 2},
            {"the frame-rate figures show", [] { gGame.fpsOverlayOn = 1; }, 2},
            {"they still show", [] {}, 2},
            {"they are gone", [] { gGame.fpsOverlayOn = 0; }, 2},
            {"the display grows", [] { gGame.width = 800; }, 2},
            {"nothing at last", [] {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        // The change is applied first, so the frame below is the first one to see it.
        c.change();
        const int before = widget->draws;
        const size_t pictures = changed.size();
        ASSERT_EQ(level.Redraw(), 1);
        EXPECT_EQ(widget->draws - before, c.draws);
        // Exactly one picture per frame, whether or not the layers were redrawn.
        ASSERT_EQ(changed.size(), pictures + 1) << "the renderer gets the picture every frame";
        EXPECT_EQ(gDirtyRects.Current().Count(), 0u) << "the repaints asked for are spent";
        if (c.draws == 0) {
            // A skipped frame still reaches the renderer, with an empty changed rectangle.
            EXPECT_EQ(changed.back(), (Rect{0, 0, 0, 0}));
        }
    }
}

} // namespace
