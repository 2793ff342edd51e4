// The keys that change how the level is drawn: the view size, zoom, motion
// blur, the warp border, gamma and gain, the visibility set, the render
// mode kept in the settings, and the options of the OpenGL renderer.
#include <algorithm>

#include "core/MessageQueue.h"
#include "core/Settings.h"
#include "models/ModelList.h"
#include "platform/RendererChoice.h"
#include "render/ColorSettings.h"
#include "render/View.h"
#include "sim/LevelScreen.h"
#include "world/BspWorld.h"

int32_t gLevelMotionBlur = 0;

namespace {

// The full clear is requested only when the OpenGL renderer has installed its hook.
void RequestFullClear() {
    if (gOpenGl.requestFullClear) gOpenGl.requestFullClear();
}

void Zoom(float factor) {
    float z = 1.0f;
    gView->GetZoom(&z);
    // The zoom stays between 1 and 20; at 19.5, zooming in gives 20.475, clamped to 20.
    z = std::clamp(z * factor, 1.0f, 20.0f);
    gView->SetZoom(z);
}

// Gamma and gain stay within -0.9 to 0.9; at 0.88 a step up gives 0.93, clamped to 0.9.
float Stepped(float value, float step) { return std::clamp(value + step, -0.9f, 0.9f); }

} // namespace

int LevelScreen::OnViewOption(uint32_t type) {
    switch (type) {
        case EV_CYCLE_RENDERER_MODE: {
            const int32_t m = gSettings.ReadInt(setting::kRendererMode);
            // Cycles 0, 1, 3 and back to 0; any other stored value, such as 2, goes to 0.
            const int32_t next = m == 0 ? 1 : m == 1 ? 3 : 0;
            gView->SetRenderMode(next);
            gSettings.WriteInt(setting::kRendererMode, next);
            return 1;
        }
        case EV_TOGGLE_MOTION_BLUR:
            gLevelMotionBlur = gLevelMotionBlur ? 0 : 1;
            gView->SetMotionBlur(gLevelMotionBlur);
            return 1;
        case EV_VIEW_GROW:
        case EV_VIEW_SHRINK:
            // Growing lowers the size index and shrinking raises it, clamped to 0 through
            // kMaxRendererSize; the layout waits for the posted done message.
            rendererSize = std::clamp(rendererSize + (type == EV_VIEW_GROW ? -1 : 1), 0, kMaxRendererSize);
            gMessageQueue.PostCode(type == EV_VIEW_GROW ? EV_VIEW_GROW_DONE : EV_VIEW_SHRINK_DONE);
            RequestFullClear();
            return 1;
        case EV_VIEW_GROW_DONE:
        case EV_VIEW_SHRINK_DONE:
            // Grow or shrink messages still queued are dropped, so a burst of presses ends in one
            // layout and one setting write for the size reached.
            gMessageQueue.RemoveType(type == EV_VIEW_GROW_DONE ? EV_VIEW_GROW : EV_VIEW_SHRINK);
            LayoutView();
            gSettings.WriteInt(setting::kRendererSize, rendererSize);
            RequestFullClear();
            return 1;
        case EV_ZOOM_IN:
            Zoom(1.05f);
            return 1;
        case EV_ZOOM_OUT:
            // The reciprocal of 1.05, so zooming out undoes one step in, apart from clamping.
            Zoom(0.952381f);
            return 1;
        case EV_TOGGLE_VIS_SET:
            BspWorld::SelectVisibilitySet(BspWorld::GetVisibilitySet() == 0 ? 1 : 0);
            return 1;
        case EV_GAMMA_DOWN:
            SetGamma(Stepped(GetGamma(), -0.05f));
            return 1;
        case EV_GAMMA_UP:
            SetGamma(Stepped(GetGamma(), 0.05f));
            return 1;
        case EV_TOGGLE_WARP_BORDER: {
            int32_t on = 0;
            gView->GetWarpBorder(&on);
            gView->SetWarpBorder(on == 0 ? 1 : 0);
            return 1;
        }
        case EV_GAIN_DOWN:
            SetGain(Stepped(GetGain(), -0.05f));
            return 1;
        case EV_GAIN_UP:
            SetGain(Stepped(GetGain(), 0.05f));
            return 1;
        case EV_GL_CYCLE_FILTER:
        case EV_GL_TOGGLE_DITHER:
        case EV_GL_SHOW_LIGHTING_METHOD:
        case EV_GL_CYCLE_MATRIX_METHOD:
        case EV_GL_CYCLE_VERTEX_METHOD:
        case EV_GL_TOGGLE_FAST_PERSPECTIVE:
        case EV_GL_TOGGLE_MIPMAP:
        case EV_GL_TOGGLE_LIGHTING:
        case EV_GL_TOGGLE_SKY:
            // Without the OpenGL renderer, or without its command hook, these keys are swallowed
            // and still count as handled.
            if (gRendererChoice.OpenGlChosen() && gOpenGl.optionCommand) gOpenGl.optionCommand(type);
            return 1;
        case EV_VISIT_MODELS_CTRL_T:
        case EV_VISIT_MODELS_CTRL_ALT_T:
            gModelList.VisitAll();
            return 1;
        // These keys are reported as handled but change nothing.
        case EV_UNUSED_F8:
        case EV_UNUSED_ALT_I:
        case EV_UNUSED_CTRL_ALT_T:
        case EV_UNUSED_CTRL_ALT_X:
            return 1;
        default:
            return 0;
    }
}
