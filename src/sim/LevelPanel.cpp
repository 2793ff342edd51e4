// The recorder panel: the picture at the bottom right with its seven
// buttons, progress bar and slider; its keys (table kAccelRecorder) and
// buttons drive the recorder, and a pause freezes the view and shows the
// pointer there.
#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "gfx2d/GraphicServer.h"
#include "os/Clock.h"
#include "platform/AcceleratorTables.h"
#include "platform/Game.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "widgets/ButtonWidget.h"
#include "widgets/PointerTracking.h"
#include "widgets/ProgressBarWidget.h"
#include "widgets/SliderWidget.h"

namespace {

constexpr int32_t kPositionMax = static_cast<int32_t>(Recorder::kStreamSize);
// The drag of the slider follows this far beside it.
constexpr int32_t kSliderMargin = 30;
constexpr int32_t kPanelInset = 5;
constexpr uint32_t kPressed = 0x80;

// A rectangle relative to the panel, right and bottom exclusive.
struct PanelRect {
    int32_t left, top, right, bottom;
};
constexpr PanelRect kProgressRect{23, 8, 124, 16};
constexpr PanelRect kSliderRect{22, 10, 123, 16};

Rect OnScreen(const PanelRect& r, int32_t x, int32_t y) {
    const int32_t k = WIDGET_COORD_BIAS;
    return Rect{x + r.left + k, y + r.top + k, x + r.right + k, y + r.bottom + k};
}

} // namespace

int LevelScreen::OnPanelEvent(const Message* m) {
    // Whatever ends a replay (stop, the end record, a pause, the panel
    // closing) lets the simulation clock start again from here.
    const bool wasReplaying = recorder.IsReplaying();
    const int r = HandlePanelEvent(m);
    if (wasReplaying && !recorder.IsReplaying()) OnReplayEnd();
    return r;
}

int LevelScreen::HandlePanelEvent(const Message* m) {
    const Point hot{pointerWidget.GetRect().left, pointerWidget.GetRect().top};
    const bool held = pointerWidget.GetButton1() & kPressed;
    switch (m->type) {
        case EV_MOUSE_MOVE:
            if (recorder.panelShown) TrackPointerMotion(panelWidgets, hot, held, kSliderMargin);
            return 1;
        case EV_LEFT_BUTTON:
            if (recorder.panelShown && TrackLeftButton(panelWidgets, hot, held)) return 1;
            gMessageQueue.PostCode(EV_REDRAW_URGENT);
            return 1;
        case EV_REC_PANEL:
            return recorder.panelShown ? ClosePanel() : OpenPanel();
        default:
            break;
    }
    if (!recorder.panelShown) return 1;
    switch (m->type) {
        case EV_REC_RECORD:
            if (!recorder.SetState(REC_RECORD)) return 1;
            PressModeButton(recordButton);
            LeavePanelPause();
            if (player) {
                PositionRecord record;
                player->GetEyePosition(&record.eye);
                player->GetViewAngles(&record.angles);
                if (!recorder.AppendPosition(&record)) gMessageQueue.PostCode(EV_REC_STOP);
            }
            return 1;
        case EV_REC_PLAY:
        case EV_REC_REWIND:
        case EV_REC_FAST_FORWARD: {
            const uint32_t state = m->type == EV_REC_PLAY     ? REC_PLAY
                                   : m->type == EV_REC_REWIND ? REC_REWIND
                                                              : REC_FAST_FORWARD;
            if (!recorder.SetState(state)) return 1;
            PressModeButton(m->type == EV_REC_PLAY     ? playButton
                            : m->type == EV_REC_REWIND ? rewindButton
                                                       : forwardButton);
            LeavePanelPause();
            return 1;
        }
        case EV_REC_PAUSE:
            PausePanel();
            return 1;
        case EV_REC_STOP:
            // A panel pause keeps the pointer.
            if (recorder.SetState(REC_STOP)) PressModeButton(stopButton);
            return 1;
        case EV_REC_CLEAR:
            if (!recorder.Clear()) return 1;
            ShowRecorderPosition();
            if (panelPicture) panelPicture->Invalidate();
            gMessageQueue.PostCode(EV_REDRAW);
            return 1;
        case EV_REC_LOOP: {
            const uint32_t flag = loopButton && loopButton->GetPressed() ? 0 : 1;
            if (loopButton) loopButton->SetPressed(flag);
            recorder.SetLoop(flag);
            gSettings.WriteInt(setting::kLoopMode, static_cast<int32_t>(flag));
            return 1;
        }
        default:
            return 1;
    }
}

int LevelScreen::OpenPanel() {
    if (GraphicServer::LoadSet(asset::kPanelSet) != 1) {
        Report("Recorder panel: pixmap set %d cannot be loaded, the panel stays hidden", asset::kPanelSet);
        return 0;
    }
    recorder.panelShown = 1;
    panelPicture = new PictureWidget(asset::kPanelPixmap);
    Size size{0, 0};
    panelPicture->GetSize(&size);
    panelX = gGame.GetWidth() - size.width - kPanelInset;
    panelY = gGame.GetHeight() - size.height - kPanelInset;
    panelPicture->MoveToScreen(panelX, panelY);
    panelWidgets.Append(panelPicture);

    // Each button stands where its pixmap says, relative to the panel.
    const struct {
        uint32_t pixmap, event;
        ButtonWidget** member;
    } buttons[] = {
            {asset::kRecordButtonPixmap, EV_REC_RECORD, &recordButton},
            {asset::kPlayButtonPixmap, EV_REC_PLAY, &playButton},
            {asset::kPauseButtonPixmap, EV_REC_PAUSE, &pauseButton},
            {asset::kStopButtonPixmap, EV_REC_STOP, &stopButton},
            {asset::kRewindButtonPixmap, EV_REC_REWIND, &rewindButton},
            {asset::kFastForwardButtonPixmap, EV_REC_FAST_FORWARD, &forwardButton},
            {asset::kLoopButtonPixmap, EV_REC_LOOP, &loopButton},
    };
    for (const auto& b : buttons) {
        auto* button = new ButtonWidget(b.pixmap, b.event);
        button->MoveBy(panelX, panelY);
        panelWidgets.Append(button);
        *b.member = button;
    }
    // Any stored value but 0 means the loop is on.
    loopButton->SetPressed(gSettings.ReadInt(setting::kLoopMode, 0) != 0 ? 1 : 0);
    recorder.SetLoop(loopButton->GetPressed());

    const Rect progress = OnScreen(kProgressRect, panelX, panelY);
    panelProgress = new ProgressBarWidget(&progress, asset::kProgressTilePixmap);
    panelProgress->SetMax(kPositionMax);
    panelProgress->SetValue(0);
    panelWidgets.Append(panelProgress);
    const Rect slider = OnScreen(kSliderRect, panelX, panelY);
    panelSlider = new SliderWidget(&slider, asset::kPanelThumbPixmap, EV_REC_SLIDER);
    panelSlider->SetMax(kPositionMax);
    panelSlider->SetValue(0);
    panelWidgets.Append(panelSlider);

    gGame.SetAccelerators(kAccelRecorder);
    replayHold = 0;
    return 1;
}

int LevelScreen::ClosePanel() {
    if (recorder.pauseHoldsPointer) {
        recorder.pauseHoldsPointer = 0;
        ShiftSimTime(os::Clock::TimeGetTime() - panelPauseStart);
        pointerMode = 0;
        recorder.SetState(REC_IDLE);
        LeaveModal();
    }
    if (panelPicture) panelPicture->Invalidate();
    ForgetPanelWidgets();
    GraphicServer::UnloadSet(asset::kPanelSet);
    recorder.Reset();
    gGame.SetAccelerators(kAccelLevel);
    return 1;
}

void LevelScreen::ForgetPanelWidgets() {
    panelWidgets.Clear();
    panelPicture = nullptr;
    panelSlider = nullptr;
    panelProgress = nullptr;
    recordButton = playButton = stopButton = pauseButton = rewindButton = forwardButton = loopButton = nullptr;
}

void LevelScreen::PressModeButton(ButtonWidget* pressed) {
    for (ButtonWidget* b : {recordButton, playButton, pauseButton, stopButton, rewindButton, forwardButton})
        if (b) b->SetPressed(b == pressed ? 1 : 0);
}

void LevelScreen::PausePanel() {
    if (recorder.SetState(REC_PAUSE)) {
        PressModeButton(pauseButton);
        gMessageQueue.PostCode(EV_REDRAW);
        // A pause inside a panel pause (after a clear or a stop) keeps the
        // freeze frame and the pause's clock it has.
        if (recorder.pauseHoldsPointer) return;
        recorder.pauseHoldsPointer = 1;
        pointerMode = 1;
        panelPauseStart = os::Clock::TimeGetTime();
        EnterModal();
        pointerWidget.MoveToScreen(panelX, panelY);
        return;
    }
    if (recorder.GetState() != REC_PAUSE) return;
    // A second press resumes: the recorder posts the interrupted mode's
    // message, whose handling presses its button again.
    PressModeButton(nullptr);
    LeavePanelPause();
    recorder.SetState(REC_RESUME);
}

void LevelScreen::LeavePanelPause() {
    if (!recorder.pauseHoldsPointer) return;
    recorder.pauseHoldsPointer = 0;
    // The recorder has moved its own clock already; only the simulation's
    // clock and the timers skip the pause.
    ShiftSimTime(os::Clock::TimeGetTime() - panelPauseStart);
    pointerMode = 0;
    pointerWidget.Hide();
    Redraw();
    LeaveModal();
}

void LevelScreen::ShowRecorderPosition() {
    const auto offset = static_cast<int32_t>(recorder.GetCursorOffset());
    if (panelSlider) panelSlider->SetValue(offset);
    if (panelProgress) panelProgress->SetValue(offset);
}
