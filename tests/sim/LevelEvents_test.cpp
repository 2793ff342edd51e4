// The level's command translation and its events that need no level: the
// table of commands, leaving, the clock shift, and the view options.
#include <gtest/gtest.h>

#include "core/MessageQueue.h"
#include "core/UiText.h"
#include "join/JoinSubsystems.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "platform/RendererChoice.h"
#include "render/ColorSettings.h"
#include "render/CurrentRenderer.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "sim/LevelScreen.h"
#include "support/GameFrame.h"
#include "support/HeadlessPlatform.h"
#include "support/IdleRenderer.h"
#include "support/QueuedMessages.h"

namespace {

// Runs on the headless platform with a sixteen-bit game frame.
class LevelEvents : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        SetSixteenBitGameFrame();
    }
    // Resets the globals these tests change (the OpenGL hooks, the renderer choice, zoom and warp
    // border) so that later tests start from known values.
    void TearDown() override {
        gOpenGl = OpenGlServices{};
        gRendererChoice.SetOpenGlChosen(false);
        gView->SetZoom(1.0f);
        gView->SetWarpBorder(0);
        HeadlessPlatform::TearDown();
    }
    // Returns the level's own OnEvent result, so tests can check whether the event was handled.
    int Send(uint32_t type, int32_t a = 0, int32_t b = 0) {
        Message m{type, a, b};
        return level.OnEvent(&m);
    }
    // Declared before level, because members are built in declaration order and level is given a
    // pointer to it.
    ScreenResult result;
    LevelScreen level{&result};
};

// Each row pairs a menu command id with the single message type it must queue. This holds for the
// level's own rows and for those the base handles alike.
TEST_F(LevelEvents, CommandsPostTheirMessagesAndTheRestGoToTheBase) {
    const struct {
        uint32_t command, message;
    } rows[] = {
            {40004, 307},
            {40006, 123},
            {40012, 312},
            {40013, 313},
            {40014, 314},
            {40015, 315},
            {40016, 318},
            {40017, 319},
            {40018, 320},
            {40019, 321},
            {40020, 500},
            {40021, 502},
            {40022, 501},
            {40023, 600},
            {40024, 322},
            {40025, 323},
            {40026, 324},
            {40027, 800},
            {40028, 801},
            {40030, 1001},
            {40038, 1009},
            {40039, 1010},
            {40040, 1011},
            {40041, 1012},
            {40043, 1201},
            {40044, 1202},
            {40045, 1203},
            {40046, 1204},
            {40047, 1207},
            {40048, 1205},
            {40049, 1206},
            {40050, 1208},
            {40051, 1209},
            {40052, 1200},
            {40053, 326},
            {40054, 327},
            {40055, 328},
            {40056, 329},
            {40057, 330},
            {40058, 331},
            {40059, 332},
            {40060, 333},
            {40066, 339},
            {40075, 345},
            {40076, 346},
            // The base's part.
            {40001, 100},
            {40029, 101},
            {40042, 325},
            {40007, 103},
            {40008, 104},
            {40070, 340},
            {40071, 341},
            {40072, 342},
            {40073, 343},
            {40074, 344},
    };
    // TakeQueuedMessages drains the queue, so each row sees only the message its own command
    // posted.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(level.TranslateMenuCommand(row.command), 1);
        const std::vector<Message> queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, row.message);
    }
    // Ids without a command: the base ignores them.
    for (uint32_t id : {40011u, 40067u, 40077u, 40029u + 1000u, 12345u}) {
        SCOPED_TRACE(id);
        // Unknown ids return 0 and queue nothing; 40029 + 1000 probes an id above the whole table.
        EXPECT_EQ(level.TranslateMenuCommand(id), 0);
        EXPECT_TRUE(TakeQueuedMessages().empty());
    }
}

// JoinSubsystems runs first. The current renderer global is saved around the test because it is
// pointed at a local renderer.
TEST_F(LevelEvents, TheAdjustKeysStepTheCurrentRenderersValueOnly) {
    JoinSubsystems();
    IdleRenderer current, other;
    SavedGlobal<CurrentRenderer> saved{gCurrentRenderer};
    gCurrentRenderer.SetDrawing(&current);
    EXPECT_EQ(current.GetAdjustableValue(), 0.0f);
    const struct {
        uint32_t message;
        float want;
    } steps[] = {{341, 1.0f}, {341, 2.0f}, {344, 1.9f}, {342, 0.9f}, {343, 1.0f}, {342, 0.0f}, {342, -1.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        EXPECT_EQ(Send(step.message), 1);
        EXPECT_NEAR(current.GetAdjustableValue(), step.want, 1e-5f);
    }
    // The renderer that is not drawing keeps its value, so the keys reach only the current one.
    EXPECT_EQ(other.GetAdjustableValue(), 0.0f);
    EXPECT_TRUE(TakeQueuedMessages().empty());
    gCurrentRenderer.SetDrawing(nullptr);
    // With no current renderer the key is still reported as handled.
    EXPECT_EQ(Send(341), 1);
}

// Escape queues nothing at once; the quit message becomes due only after 3 ms on the clock.
// Handling it sets the quit flag without touching the result code.
TEST_F(LevelEvents, EscapeLeavesAfterThreeMsAndKeepsTheResult) {
    result.SetCode(ST_START_LEVEL);
    EXPECT_EQ(Send(EV_ESCAPE), 1);
    EXPECT_TRUE(TakeQueuedMessages().empty());
    os::Clock::Advance(3);
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, EV_QUIT_NOW);
    Send(EV_QUIT_NOW);
    EXPECT_EQ(level.quitFlag, 1u);
    EXPECT_EQ(result.GetCode(), ST_START_LEVEL);
}

// ShiftTime(0) changes nothing. ShiftTime(40) adds 40 + 500 = 540, giving 1540. The timer posted
// 100 ms out then comes due at 100 + 540 = 640: not at 639, but at 640.
TEST_F(LevelEvents, ShiftTimeMovesTheClockAndTheTimersByTheIdleTimeAndHalfASecond) {
    level.simStart = 1000;
    gMessageQueue.PostTimedCode(700, 100);
    level.ShiftTime(0);
    EXPECT_EQ(level.simStart, 1000u);
    level.ShiftTime(40);
    EXPECT_EQ(level.simStart, 1540u);
    Message m;
    os::Clock::Advance(100 + 539);
    EXPECT_EQ(gMessageQueue.TakeDueTimed(&m), 0);
    os::Clock::Advance(1);
    EXPECT_EQ(gMessageQueue.TakeDueTimed(&m), 1);
}

// Starting from the default, the mode steps 1, 3, 0, 1. A stored 2, which lies outside that cycle,
// steps to 0.
TEST_F(LevelEvents, F5CyclesTheRendererModeThroughOneThreeAndZero) {
    for (int32_t expected : {1, 3, 0, 1}) {
        Send(EV_CYCLE_RENDERER_MODE);
        EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer Mode", -1), expected);
    }
    gSettings.WriteInt("GameMode", "Renderer Mode", 2);
    Send(EV_CYCLE_RENDERER_MODE);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer Mode", -1), 0);
}

TEST_F(LevelEvents, TheViewSizePairStepsAtOnceAndLaysOutOncePerCompletion) {
    int clears = 0;
    // requestFullClear is given a lambda without captures, so a static pointer is how it reaches
    // the local count.
    static int* counter = nullptr;
    counter = &clears;
    gOpenGl.requestFullClear = [] { ++*counter; };
    // At the smallest size, growing keeps 0 but still queues the completion message. Handling that
    // message writes the size to the settings.
    level.rendererSize = 0;
    // F10 at 0 keeps 0 but lays out and writes again.
    Send(EV_VIEW_GROW);
    EXPECT_EQ(level.rendererSize, 0);
    std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, EV_VIEW_GROW_DONE);
    Send(EV_VIEW_GROW_DONE);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer Size", -1), 0);
    // Two quick F9 before the first completion: both steps apply.
    Send(EV_VIEW_SHRINK);
    Send(EV_VIEW_SHRINK);
    EXPECT_EQ(level.rendererSize, 2);
    queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 2u);
    Send(EV_VIEW_SHRINK_DONE);
    EXPECT_EQ(level.viewport.viewX, 32);
    EXPECT_EQ(level.viewport.viewWidth, 576);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer Size", -1), 2);
    // Five full clears in all over the grow, its completion, the two shrinks and one shrink
    // completion.
    EXPECT_EQ(clears, 5);
    // At size 15 a shrink leaves the size unchanged.
    level.rendererSize = 15;
    Send(EV_VIEW_SHRINK);
    EXPECT_EQ(level.rendererSize, 15);
}

TEST_F(LevelEvents, ZoomGammaAndGainAreClamped) {
    gView->SetZoom(1.0f);
    // Sixty-one zoom steps from 1 stay under 20, and the sixty-second lands on exactly 20. One
    // hundred steps out stop at exactly 1.
    for (int i = 0; i < 61; ++i) Send(EV_ZOOM_IN);
    float z = 0;
    gView->GetZoom(&z);
    EXPECT_LT(z, 20.0f);
    Send(EV_ZOOM_IN);
    gView->GetZoom(&z);
    EXPECT_EQ(z, 20.0f);
    for (int i = 0; i < 100; ++i) Send(EV_ZOOM_OUT);
    gView->GetZoom(&z);
    EXPECT_EQ(z, 1.0f);

    const float gamma = GetGamma(), gain = GetGain();
    // Forty steps are enough to reach the limits of -0.9 and 0.9.
    for (int i = 0; i < 40; ++i) Send(EV_GAMMA_DOWN);
    EXPECT_FLOAT_EQ(GetGamma(), -0.9f);
    for (int i = 0; i < 40; ++i) Send(EV_GAMMA_UP);
    EXPECT_FLOAT_EQ(GetGamma(), 0.9f);
    for (int i = 0; i < 40; ++i) Send(EV_GAIN_DOWN);
    EXPECT_FLOAT_EQ(GetGain(), -0.9f);
    // Gamma and gain are put back by hand; TearDown does not reset them.
    SetGamma(gamma);
    SetGain(gain);

    int32_t warp = 0;
    // TearDown leaves the warp border at 0, so one toggle gives 1.
    Send(EV_TOGGLE_WARP_BORDER);
    gView->GetWarpBorder(&warp);
    EXPECT_EQ(warp, 1);
}

TEST_F(LevelEvents, OpenGlOptionsActOnlyWithTheOpenGlRenderer) {
    // Static for the same reason as the counter above: the hook lambda captures nothing.
    static std::vector<uint32_t> seen;
    seen.clear();
    gOpenGl.optionCommand = [](uint32_t type) -> int32_t {
        seen.push_back(type);
        return 1;
    };
    // The four options report handled either way, but they reach the OpenGL hook only once OpenGL
    // is chosen, and then in order.
    for (uint32_t type : {329u, 330u, 333u, 339u}) EXPECT_EQ(Send(type), 1);
    EXPECT_TRUE(seen.empty());
    gRendererChoice.SetOpenGlChosen(true);
    for (uint32_t type : {329u, 330u, 333u, 339u}) EXPECT_EQ(Send(type), 1);
    EXPECT_EQ(seen, (std::vector<uint32_t>{329, 330, 333, 339}));
}

// The pointer follows the system cursor only while something holds it:
// not in the level's first turn (a window's activation posts the cursor's
// place ahead of the start message), not while walking, and again once a
// dialog holds it.
TEST_F(LevelEvents, ThePointerShowsOnlyWhileADialogHoldsIt) {
    // The pointer starts in pointer mode 1, yet before the start message a cursor position and a
    // show request leave the widget hidden at (100, 100).
    level.pointer = &level.pointerAdapter;
    level.pointerWidget.MoveToScreen(100, 100);
    level.pointerWidget.Hide();
    Point at{};
    ASSERT_EQ(level.pointerMode, 1u);
    Send(EV_POINTER_AT, 300, 200);
    Send(EV_POINTER_SHOW);
    EXPECT_FALSE(level.pointerWidget.IsVisible());
    level.pointerWidget.GetScreenPos(&at);
    EXPECT_EQ(at, (Point{100, 100}));
    // The start message ends pointer mode and asks for a full refresh.
    TakeQueuedMessages();
    Send(EV_LEVEL_START);
    EXPECT_EQ(level.pointerMode, 0u);
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.back().type, EV_REFRESH);
    // Walking.
    Send(EV_POINTER_AT, 300, 200);
    Send(EV_POINTER_SHOW);
    EXPECT_FALSE(level.pointerWidget.IsVisible());
    level.pointerWidget.GetScreenPos(&at);
    EXPECT_EQ(at, (Point{100, 100}));
    // A dialog holds the pointer.
    level.pointerMode = 1;
    Send(EV_POINTER_AT, 300, 200);
    EXPECT_TRUE(level.pointerWidget.IsVisible());
    level.pointerWidget.GetScreenPos(&at);
    EXPECT_EQ(at, (Point{300, 200}));
}

// A refused switch to a window says so in a box, with the pointer hidden
// under it; afterwards the pointer shows again only where it showed before:
// not over a level being walked, still over a dialog.
TEST_F(LevelEvents, ARefusedWindowSwitchBringsBackOnlyAShownPointer) {
    // Each pass drains the queue and the recorded boxes first, so only the failure event's own
    // output is checked.
    level.pointer = &level.pointerAdapter;
    Send(EV_LEVEL_START);
    for (const bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "a dialog holds the pointer" : "walking");
        level.pointerMode = dialog ? 1 : 0;
        if (dialog)
            level.pointerWidget.Show();
        else
            level.pointerWidget.Hide();
        TakeQueuedMessages();
        os::TakeRecordedMessageBoxes();
        Send(EV_WINDOW_MODE_FAILED);
        const std::vector<os::RecordedBox> boxes = os::TakeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, GetUiText(15));
        EXPECT_EQ(level.pointerWidget.IsVisible() != 0, dialog);
        // Nothing queued shows it later either.
        for (const Message& m : TakeQueuedMessages()) level.OnEvent(&m);
        EXPECT_EQ(level.pointerWidget.IsVisible() != 0, dialog);
    }
}

} // namespace
