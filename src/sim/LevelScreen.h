// The screen that runs one level: it loads the level, creates the viewer
// body, its sound environment and the console, and per turn either only
// redraws its 2-D layers (pointer mode: a dialog or the start), or
// simulates in fixed steps, checks the info zones and renders a frame.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/MessageTypes.h"
#include "core/PtrArray.h"
#include "core/Vector3.h"
#include "gfx2d/LayerPicture.h"
#include "gfx2d/Surface.h"
#include "render/RenderViewport.h"
#include "platform/Screen.h"
#include "sim/ControlRecord.h"
#include "sim/Recorder.h"
#include "sim/ViewLayout.h"
#include "widgets/ConsoleLines.h"
#include "widgets/DialogOwner.h"
#include "widgets/PictureWidget.h"
#include "widgets/PointerWidget.h"
#include "widgets/ScreenPointerAdapter.h"

class ButtonWidget;
class MediaEntity;
class ProgressBarWidget;
class SliderWidget;
class PhysicsBody;
class Renderer;
class SoundEnvironment;
class ScreenResult;
class Widget;

// Makes the console of a level for its body; it also loads the default
// configuration set into the parameter blocks. The console lives in a
// library above the level, so the program's join installs it
// (JoinSubsystems); a level does not start without it.
using LevelConsoleFactory = std::unique_ptr<ConsoleLines> (*)(PhysicsBody* body);
extern LevelConsoleFactory gMakeLevelConsole;

// The level's motion-blur toggle; it lives for the whole run, as the view
// does, so the two stay in step across levels.
extern int32_t gLevelMotionBlur;

// One info zone: active while the viewer stands in a media entity of its
// class, with that entity.
struct MediaZone {
    uint32_t active = 0;
    MediaEntity* media = nullptr;
};

class LevelScreen : public Screen, public DialogOwner {
public:
    static constexpr int kZoneCount = 13;
    // Where the viewer looks from.
    struct Camera {
        Vector3 eye;
        uint16_t angles[3] = {0, 0, 0};
    };

    explicit LevelScreen(ScreenResult* result);
    ~LevelScreen() override;

    int OnEvent(const Message* m) override;
    int TranslateMenuCommand(uint32_t id) override;
    int Init() override;
    int Done() override;
    int Run() override;
    int Redraw() override;
    // The simulation clock and the timed messages skip the idle time plus
    // half a second; the recorder's running clock skips the idle time.
    void ShiftTime(uint32_t idleMs) override;
    void OnDisplayEvent(int kind) override;

    // DialogOwner.
    PtrArray<Widget>& OwnerWidgets() override { return dialogWidgets; }
    PointerWidget* OwnerPointer() override { return &pointerWidget; }
    int OwnerRedraw() override { return Redraw(); }
    int OwnerEvent(const Message* m) override { return OnEvent(m); }

    // The parts of a turn and of the level's life.
    int StartLevel(); // Run's start; 0 when the level cannot start
    // One turn of Run's loop (pump, poll, messages, time shift, work); false
    // when the window's quit message came.
    bool RunOneTurn();
    void TurnWork(); // the turn's part after its messages and the time shift
    void EndLevel(); // Run's end
    int Simulate();
    int CheckMediaZones();
    int RenderFrame();
    void LayoutView(uint32_t unused = 0);
    // The view's viewport on the screen as it is now, drawn into target.
    RenderViewport ViewportOnto(void* target, int32_t pitch) const;
    void CaptureFreezeFrame();
    void ReleaseFreezeFrame();
    int DrawFreezeFrame(Surface* target);
    void EnterModal();
    void LeaveModal();
    void PrepareSound();
    void ReleaseSounds();
    void ResetSimClock();
    int CreatePlayer();
    int DestroyPlayer();
    // The end of a replay: the simulation clock starts again from here.
    void OnReplayEnd();
    // One replay turn: the records now due, the pose between them, a frame.
    void ReplayStep();
    // The zone keys (EV_ZONE_0, EV_ZONE_1 to EV_ZONE_12) and the media
    // pages (EV_MEDIA_PAGES).
    int OnMediaEvent(const Message* m);
    void ShowMediaPages();
    // The recorder panel's messages (EV_REC_PANEL to EV_REC_LOOP) and, while
    // the recorder stops or pauses, its reaction to the mouse (EV_MOUSE_MOVE,
    // EV_LEFT_BUTTON).
    int OnPanelEvent(const Message* m);
    // The renderer and view options (EV_CYCLE_RENDERER_MODE to
    // EV_VISIT_MODELS_CTRL_ALT_T); 0 for other types.
    int OnViewOption(uint32_t type);

    Recorder recorder;
    Surface* freezeFrame = nullptr;
    TiledPictureWidget borders[4];
    PictureWidget infoPicture;
    MediaZone zones[kZoneCount];
    int32_t lastZoneCheckStep = 0;
    uint32_t chosenZone = 0;
    int32_t pageSet = -1;
    uint32_t simStart = 0;
    int32_t stepsDone = 0;
    int32_t savedCdVolume = -1;
    int32_t savedEffectsVolume = 256;
    int32_t rendererSize = 0;
    uint32_t pointerMode = 1;
    // The start message has been handled: from then on pointer mode means
    // a dialog, the media pages or a recorder pause holds the pointer.
    bool started = false;
    PtrArray<Widget> overlays{10, 5};
    std::unique_ptr<PhysicsBody> player;
    std::unique_ptr<ConsoleLines> console;
    std::unique_ptr<SoundEnvironment> soundEnvironment;
    ControlRecord control;
    // The 3-D view's rectangle on the screen, as LayoutView placed it (no
    // target: each frame's is given by ViewportOnto), and its left edge in
    // bytes of the drawing surface.
    RenderViewport viewport;
    int32_t viewXBytes = 0;
    PtrArray<Widget> panelWidgets{10, 5};
    PtrArray<Widget> dialogWidgets{10, 5};
    int32_t panelX = 0, panelY = 0;
    uint32_t panelPauseStart = 0;
    PictureWidget* panelPicture = nullptr;
    PictureWidget* cornerPicture = nullptr;
    SliderWidget* panelSlider = nullptr;
    ButtonWidget* recordButton = nullptr;
    ButtonWidget* playButton = nullptr;
    ButtonWidget* stopButton = nullptr;
    ButtonWidget* pauseButton = nullptr;
    ButtonWidget* rewindButton = nullptr;
    ButtonWidget* forwardButton = nullptr;
    ButtonWidget* loopButton = nullptr;
    ProgressBarWidget* panelProgress = nullptr;
    // The last position record replay read (time on the play clock), and
    // 1 after a gap: the replay holds that sample.
    PositionRecord replaySample;
    uint32_t replayHold = 0;

    PointerWidget pointerWidget;
    ScreenPointerAdapter pointerAdapter{&pointerWidget};
    // Mouse motion of turns that ran no step, for the next that does.
    float pendingDx = 0.0f, pendingDy = 0.0f;
    // The rate of the last turn: a new rate moves the start so the steps
    // already run are exactly due.
    int32_t lastRate = 0;
    // The level loaded, so the destructor has something to close.
    bool levelOpen = false;
    // The OpenGL frame's 2-D layers, kept so that only changes are sent.
    LayerPicture glLayers;
    // What the layer picture was last drawn from. While none of it moves
    // (no widget asked for a repaint, nothing joined or left the layers),
    // a frame draws the layers neither over black nor over white again.
    struct LayerInputs {
        uint64_t repaints = 0; // gDirtyRects.Changes()
        int32_t width = 0, height = 0;
        Rect view{};
        const Surface* freezeFrame = nullptr;
        uint32_t freezeCaptures = 0;
        uint32_t panelShown = 0;
        uint32_t fpsOverlay = 0;
        uint32_t widgets[3] = {}; // overlays, dialog and panel widgets
        bool operator==(const LayerInputs&) const = default;
    };
    std::optional<LayerInputs> glLayersDrawnFrom;
    // Freeze frames captured so far: a new one is a new picture even where
    // its surface takes the old one's place.
    uint32_t freezeCaptures = 0;

private:
    int HandlePanelEvent(const Message* m);
    int OpenPanel();
    int ClosePanel();
    void ForgetPanelWidgets();
    // Exactly this one of the six mode buttons pressed (none for null).
    void PressModeButton(ButtonWidget* pressed);
    void PausePanel();
    void LeavePanelPause();
    // The panel's slider and progress bar show the recorder's position.
    void ShowRecorderPosition();
    // The simulation clock and the timed messages alone.
    void ShiftSimTime(uint32_t ms);
    // The 2-D layers into target, clipped to each rectangle of the redraw list.
    void DrawLayers(Surface* target);
    // The 2-D layers in their order, into target within its clip.
    void DrawLayerStack(Surface* target);
    // A whole OpenGL frame: the view from the camera, or the freeze frame,
    // and the 2-D layers.
    int OpenGlFrame(const Camera& camera);
    void PresentOpenGlFrame(Renderer* r);
    void DrawOpenGlLayers();
    LayerInputs CurrentLayerInputs() const;
    void CaptureOpenGlView(const Camera& camera);
    int RunModal(bool console);
    // A dialog's run clears the queue: the CD start the level posted for
    // later is noted before (the milliseconds it had left, -1 for none) and
    // posted again after the dialog, due as much later as it was then.
    int32_t CdStartLeft() const;
    void RepostCdStart(int32_t msLeft);
};

std::unique_ptr<Screen> MakeLevelScreen(ScreenResult* result);
