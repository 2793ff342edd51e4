// The replay turn: the records whose time has come on the play clock move
// the viewer and the info picture; the pose between the last position and
// the next is drawn. A turn in which no position fell due draws nothing.
#include "core/MessageQueue.h"
#include "os/Clock.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "sim/ReplayPose.h"
#include "widgets/SliderWidget.h"

namespace {

// More records than the stream can hold in one turn means something loops.
constexpr uint32_t kMostRecordsPerTurn = Recorder::kIndexSize;

} // namespace

void LevelScreen::ReplayStep() {
    const uint32_t backward = recorder.GetState() == REC_REWIND ? 1 : 0;
    if (panelSlider) panelSlider->SetValue(static_cast<int32_t>(recorder.GetCursorOffset()));
    const uint32_t now = os::Clock::TimeGetTime();
    bool sampled = false;
    RecordHeader next;
    recorder.PeekNext(&next, backward);
    for (uint32_t n = 0; next.time < now && n < kMostRecordsPerTurn; ++n) {
        if (next.type == REC_POSITION) {
            if (!recorder.ReadPosition(&replaySample, backward)) break;
            replayHold = 0;
            sampled = true;
        } else if (next.type == REC_BUTTON) {
            ButtonRecord button;
            if (!recorder.ReadButton(&button, backward)) break;
            const uint32_t shown = backward ? (button.state == 0 ? 1 : 0) : button.state;
            if (button.button == 0) {
                if (shown)
                    infoPicture.Show();
                else
                    infoPicture.Hide();
            }
        } else if (next.type == REC_GAP) {
            replayHold = 1;
            RecordHeader gap;
            recorder.ReadMarker(&gap, backward);
        } else {
            // The end (or anything the stream should not hold): stop here.
            gMessageQueue.PostCode(EV_REC_STOP);
            break;
        }
        recorder.PeekNext(&next, backward);
    }
    if (!sampled) return;

    ReplayPose pose{replaySample.eye, replaySample.angles};
    PositionRecord target;
    if (!replayHold && recorder.PeekNextPosition(&target, backward)) {
        const uint32_t t0 = replaySample.header.time, t1 = target.header.time;
        if (t1 != t0) {
            const float f = static_cast<float>(now - t0) / static_cast<float>(t1 - t0);
            pose = InterpolatePose(replaySample, target, f);
        }
    }
    if (player) {
        player->SetEyePosition(&pose.eye);
        player->SetViewAngles(&pose.angles);
    }
    RenderFrame();
}
