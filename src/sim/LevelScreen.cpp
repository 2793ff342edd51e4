/*
 * Runs one level from start to end. StartLevel loads the 2-D assets through Init, opens the level
 * for rendering, moves the display to software drawing when OpenGL could not be prepared, and
 * creates the viewer body, its sound environment and the console. Run then repeats RunOneTurn:
 * queued messages go to OnEvent, and TurnWork then only redraws the 2-D layers in pointer mode,
 * steps a replay, or simulates, checks the zones and renders a frame. Idle and modal time is added
 * to the simulation start through ShiftTime so the step clock does not burst afterwards. EndLevel
 * destroys the player, stops the CD, runs Done and releases the mouse axis mode.
 */
#include "sim/LevelScreen.h"

#include <algorithm>

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "gfx2d/GraphicServer.h"
#include "models/ModelList.h"
#include "os/Clock.h"
#include "platform/CdPlayer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/RendererChoice.h"
#include "platform/SoundSystem.h"
#include "render/ColorSettings.h"
#include "render/RenderLevel.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "sim/CameraBody.h"
#include "sim/CharacterBody.h"
#include "sim/SoundEnvironment.h"
#include "sim/StepClock.h"
#include "world/EntityDef.h"

// Stays null until the program installs a factory; StartLevel refuses to start the level while it
// is null.
LevelConsoleFactory gMakeLevelConsole = nullptr;

namespace {

// Init loads these sets, Done unloads them and a new-surfaces event reloads them, all from this
// one list, so the loads and unloads stay matched.
constexpr int32_t kPixmapSets[] = {asset::kLevelInfoSet, asset::kSharedSet, asset::kCommonExtraSet,
                                   asset::kLevelExtraSet};
// How long after the level start message the CD start message falls due.
constexpr uint32_t kStartCdDelayMs = 500;
constexpr float kListenerDopplerFactor = 10.0f;

void ReloadSet(int32_t set) {
    GraphicServer::UnloadSet(set);
    GraphicServer::LoadSet(set);
}

// 1 only when the display's real depth is 15 bits; any other depth, 16 included, gives 0.
int32_t Pixel555() { return gGame.realBitsPerPixel == 15 ? 1 : 0; }

} // namespace

std::unique_ptr<Screen> MakeLevelScreen(ScreenResult* result) { return std::make_unique<LevelScreen>(result); }

LevelScreen::LevelScreen(ScreenResult* r) : Screen(r) {}

LevelScreen::~LevelScreen() {
    // A freeze frame left by an interrupted dialog goes back to the pool.
    ReleaseFreezeFrame();
    // levelOpen is set before OpenRenderLevel is tried, so a level whose open failed is closed
    // here as well.
    if (levelOpen) {
        gModelList.UnloadAll();
        CloseRenderLevel();
    }
    panelWidgets.Clear();
    overlays.Clear();
    dialogWidgets.Clear();
    // The base pointer is cleared only while it still holds this screen's adapter, which is
    // destroyed together with this object.
    if (pointer == &pointerAdapter) pointer = nullptr;
}

int LevelScreen::Init() {
    Screen::Init();
    bool loaded = true;
    // Each load is written before "&& loaded", so every set and the font are tried even after one
    // has failed; any failure sets ST_SCREEN_GRAPHICS and Init returns 0.
    for (int32_t set : kPixmapSets) loaded = GraphicServer::LoadSet(set) == 1 && loaded;
    loaded = GraphicServer::LoadFont(asset::kTextFont) == 1 && loaded;
    GraphicServer::SelectFont(asset::kTextFont);
    if (!loaded) {
        gStatus.SetCode(ST_SCREEN_GRAPHICS);
        return 0;
    }
    const int32_t w = gGame.GetWidth(), h = gGame.GetHeight();
    cornerPicture = new PictureWidget(asset::kCornerPixmap);
    cornerPicture->MoveToScreen(10, 10);
    overlays.Append(cornerPicture);

    infoPicture.Init(asset::kInfoPixmap);
    Size infoSize{0, 0};
    infoPicture.GetSize(&infoSize);
    // Top right corner, 5 pixels in from the right and top edges; hidden until zone 0 or a
    // replayed button record shows it.
    infoPicture.MoveToScreen(w - infoSize.width - 5, 5);
    infoPicture.Hide();

    for (MediaZone& zone : zones) zone = MediaZone{};
    chosenZone = 0;

    const Rect empty{0, 0, 0, 0};
    // Each of the four border bands starts with an empty rectangle.
    for (TiledPictureWidget& band : borders) band.Init(&empty, asset::kBandPixmap);

    pointerWidget.Init(asset::kPointerPixmap);
    const auto margin = static_cast<int32_t>(pointerMargin);
    const Point at = StoredPointerPosition(w, h);
    // The limits reach pointerMargin pixels past the right and bottom edges; the start position is
    // the one Done stored, scaled by the current width and height.
    pointerWidget.SetLimitsScreen(0, 0, w + margin, h + margin);
    pointerWidget.MoveToScreen(at.x, at.y);
    pointerWidget.releaseAtEdge = 1;
    pointerWidget.Hide();
    pointer = &pointerAdapter;

    // The first turns only redraw, in pointer mode, until the start message has been handled.
    pointerMode = 1;
    started = false;
    PrepareSound();
    return 1;
}

void LevelScreen::PrepareSound() {
    // The volumes are saved even when the sound system is not initialised, because Done restores
    // both of them unconditionally.
    savedEffectsVolume = static_cast<int32_t>(gSound.GetVolume());
    savedCdVolume = GetCdVolume();
    if (!gSound.initialised) return;
    gSound.LoadGroup(asset::kSharedSoundGroup);
    gSound.LoadGroup(asset::kLevelSoundGroup);
    if (gSound.use3D) gSound.SetListenerDopplerFactor(kListenerDopplerFactor);
    gSound.SetListenerPosition(0, 0, 0);
}

void LevelScreen::ReleaseSounds() {
    // The listener is reset only on an initialised sound system; the channels are released in
    // every case.
    if (gSound.initialised) gSound.SetListenerPosition(0, 0, 0);
    gSound.ReleaseChannels();
}

int LevelScreen::Done() {
    Screen::Done();
    SetCdVolume(savedCdVolume);
    gSound.SetVolume(savedEffectsVolume);
    GraphicServer::UnloadFont(asset::kTextFont);
    for (int32_t set : kPixmapSets) GraphicServer::UnloadSet(set);
    // The panel set is unloaded only while the panel is shown, matching the reload in
    // OnDisplayEvent.
    if (recorder.panelShown) GraphicServer::UnloadSet(asset::kPanelSet);
    Point at{0, 0};
    pointerWidget.GetScreenPos(&at);
    // The pointer position is stored together with the screen size, so the next Init can place the
    // pointer again.
    StorePointerPosition(at, gGame.GetWidth(), gGame.GetHeight());
    ReleaseSounds();
    overlays.Clear();
    ForgetPanelWidgets();
    cornerPicture = nullptr;
    return 1;
}

int LevelScreen::Run() {
    // EndLevel runs only after StartLevel has succeeded, so each of StartLevel's failure branches
    // releases the sounds itself.
    if (!StartLevel()) return 0;
    while (!quitFlag && RunOneTurn()) {
    }
    EndLevel();
    return 1;
}

int LevelScreen::StartLevel() {
    if (!gMakeLevelConsole) {
        Report("The level has no console factory.");
        return 0;
    }
    Screen::Run();
    if (!Init()) return 0;
    // Without a result the level name is an empty string.
    const char* name = result ? result->GetName() : "";
    Report("Loading BSP file %s", name);
    RenderLevelOptions options;
    options.pixel555 = Pixel555();
    options.renderer = gRendererChoice.ForLevel();
    levelOpen = true;
    if (OpenRenderLevel(name, options) != 1) {
        Report("BSP file not found.");
        gStatus.SetCode(ST_BSP_READ);
        // The level's status takes ST_BSP_READ while the screen's result is set to ST_OK.
        if (result) result->SetCode(ST_OK);
        // The sound groups go back, so a later start loads them afresh.
        ReleaseSounds();
        return 0;
    }
    // A level the OpenGL renderer could not be prepared for is drawn by
    // the software renderer: the display follows, so every frame path
    // sees one renderer.
    if (gRendererChoice.OpenGlChosen() && !gRendererChoice.OpenGlDrawing()) {
        ScreenResult display;
        if (!gGame.SwitchLevelToSoftware(&display)) {
            // A failed switch passes the display's code on to this screen's result.
            if (result) result->SetCode(display.GetCode());
            ReleaseSounds();
            return 0;
        }
        // The switch gives new surfaces, so the pixmaps, the font and the colour mode are rebuilt
        // as for any surface change.
        OnDisplayEvent(DISPLAY_NEW_SURFACES);
    }
    if (!gGame.SetMouseAxisMode(1)) {
        // The program ends here: its exit box must name the input.
        Report("The mouse cannot be read directly.");
        gStatus.SetCode(ST_DINPUT);
        ReleaseSounds();
        return 0;
    }
    // Reading with null outputs discards the mouse motion gathered before the start; together with
    // the zeroed pending motion, control record and keys, the first step sees no earlier input.
    gGame.ReadMouse(nullptr, nullptr, nullptr, nullptr);
    pendingDx = pendingDy = 0.0f;
    control = ControlRecord{};
    gGame.ClearKeys();
    gMessageQueue.PostCode(EV_LEVEL_START);
    gMessageQueue.PostTimedCode(EV_CD_START, kStartCdDelayMs);
    CreatePlayer();
    gView->SetRenderMode(gSettings.ReadInt(setting::kRendererMode));
    // The stored size is clamped to 0 through kMaxRendererSize before LayoutView uses it.
    rendererSize = gSettings.ReadIntInRange(setting::kRendererSize, 0, kMaxRendererSize);
    LayoutView();
    return 1;
}

bool LevelScreen::RunOneTurn() {
    // Every queued message in the turn; the mouse becomes messages only
    // while the pointer is shown.
    bool turned = false;
    TurnLoop loop;
    loop.perTurn = TurnLoop::kEveryMessage;
    // afterMessages sets turned, so each call of RunOneTurn runs exactly one turn; RunTurns
    // reports false once the quit message has come.
    loop.running = [&] { return !turned && quitFlag == 0; };
    loop.dispatch = [this](const Message& m) { OnEvent(&m); };
    loop.poll = [this] {
        if (pointerMode) gGame.PollMouse();
    };
    loop.afterMessages = [&](uint32_t idleMs) {
        ShiftTime(idleMs);
        if (!quitFlag) TurnWork();
        turned = true;
    };
    return RunTurns(loop);
}

void LevelScreen::TurnWork() {
    if (pointerMode) {
        Redraw();
        return;
    }
    if (recorder.IsReplaying()) {
        ReplayStep();
        return;
    }
    Simulate();
    CheckMediaZones();
    RenderFrame();
}

void LevelScreen::EndLevel() {
    DestroyPlayer();
    gCdPlayer.Stop();
    Done();
    gGame.SetMouseAxisMode(0);
}

void LevelScreen::ResetSimClock() {
    simStart = os::Clock::TimeGetTime();
    lastRate = gSimulationParams.S_SIM_PER_SEC;
}

int LevelScreen::CreatePlayer() {
    // The clock is reset once here and again after the console factory, which may load a new
    // simulation rate.
    ResetSimClock();
    // Player type 0, which is also the default, makes a walking character; any other value makes a
    // free camera.
    if (gSettings.ReadInt(setting::kPlayerType, 0) == 0)
        player = std::make_unique<CharacterBody>();
    else
        player = std::make_unique<CameraBody>();
    soundEnvironment = std::make_unique<SoundEnvironment>();
    console = gMakeLevelConsole(player.get());
    // The defaults may change the rate: the clock starts at the new one.
    ResetSimClock();
    player->SetSoundEnvironment(soundEnvironment.get());
    soundEnvironment->SetOwner(player.get());
    player->SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    soundEnvironment->SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    soundEnvironment->Init();
    // The ready flag is taken before the body is placed at the level's start.
    const int ready = player->IsReady();
    float origin[3] = {0, 0, 0};
    uint16_t angles[3] = {0, 0, 0};
    // Without a start in the level the viewer stands at the origin with zero angles.
    if (!GetPlayerStart(origin, angles)) {
        origin[0] = origin[1] = origin[2] = 0;
        angles[0] = angles[1] = angles[2] = 0;
    }
    player->SetOrigin(origin[0], origin[1], origin[2]);
    player->SetAngles(Angles::FromArray(angles));
    player->SetLook(0, 0, 0);
    soundEnvironment->ApplyLeafAmbience(Vector3{origin[0], origin[1], origin[2]});
    return ready;
}

int LevelScreen::DestroyPlayer() {
    player.reset();
    console.reset();
    soundEnvironment.reset();
    return 1;
}

void LevelScreen::ShiftTime(uint32_t ms) {
    // For 2000 idle ms the simulation start and the timers move 2500 ms and the recorder's clock
    // 2000 ms.
    if (ms == 0) return;
    ShiftSimTime(ms);
    // Modal windows and an idle window stop the recording's or the replay's
    // clock too, so the replay does not jump ahead by that time.
    recorder.ShiftRunningClock(ms);
    // Idle time inside a panel pause is not counted twice by its end.
    if (recorder.pauseHoldsPointer) panelPauseStart += ms;
}

void LevelScreen::ShiftSimTime(uint32_t ms) {
    if (ms == 0) return;
    simStart += ms + 500;
    gMessageQueue.ShiftTimers(ms + 500);
}

void LevelScreen::OnReplayEnd() {
    // StartForSteps makes exactly the steps already done due now, so the simulation resumes
    // without catching up the time the replay took; mouse motion gathered meanwhile is dropped.
    simStart = StartForSteps(os::Clock::TimeGetTime(), stepsDone, gSimulationParams.S_SIM_PER_SEC);
    pendingDx = pendingDy = 0.0f;
}

void LevelScreen::OnDisplayEvent(int kind) {
    switch (kind) {
        case DISPLAY_EXPOSED:
            // The whole screen is marked dirty and a refresh is posted, so the next redraw
            // repaints everything.
            gDirtyRects.MarkCurrentFull();
            gMessageQueue.PostCode(EV_REFRESH);
            break;
        case DISPLAY_NEW_SURFACES:
            // A reload is an unload and a load, so the reference counts stay.
            for (int32_t set : kPixmapSets) ReloadSet(set);
            if (pageSet > 0) ReloadSet(pageSet);
            if (recorder.panelShown) ReloadSet(asset::kPanelSet);
            GraphicServer::UnloadFont(asset::kTextFont);
            GraphicServer::LoadFont(asset::kTextFont);
            GraphicServer::SelectFont(asset::kTextFont);
            GraphicServer::SetFontColor(Rgb{255, 90, 220}, asset::kTextFont);
            SetColorMode(Pixel555());
            // A freeze frame in use is released and captured again, so a dialog left open across
            // the change keeps a picture behind it.
            if (freezeFrame) {
                ReleaseFreezeFrame();
                CaptureFreezeFrame();
            }
            break;
        default:
            Screen::OnDisplayEvent(kind);
            break;
    }
}

void LevelScreen::EnterModal() {
    // The freeze frame is captured before the pointer is shown, so the dialog is drawn over the
    // last frame of the view.
    CaptureFreezeFrame();
    gGame.SetMouseAxisMode(0);
    gGame.FlushMouse();
    pointerWidget.Show();
}

void LevelScreen::LeaveModal() {
    pointerWidget.Hide();
    ReleaseFreezeFrame();
    gGame.SetMouseAxisMode(1);
    // Mouse state and pending motion from the dialog are dropped, so closing it does not turn the
    // view.
    gGame.DiscardMouseState();
    pendingDx = pendingDy = 0.0f;
}
