#include "support/HeadlessPlatform.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "os/headless/SyntheticEvents.h"
#include "platform/AcceleratorTables.h"
#include "platform/KeyTables.h"
#include "support/GameFrame.h"
#include "support/QueuedMessages.h"
#include "support/StartScreenDouble.h"

using os::headless::KeyEvent;
using os::headless::MotionEvent;
using os::headless::QuitEvent;
using os::headless::TextEvent;
using os::headless::WindowEvent;

namespace {

// A screen that records the commands and display events it receives.
class RecordingScreen : public Screen {
public:
    RecordingScreen() : Screen(nullptr) {}
    int TranslateMenuCommand(uint32_t id) override {
        commands.push_back(id);
        return 1;
    }
    void OnDisplayEvent(int kind) override { displayEvents.push_back(kind); }
    std::vector<uint32_t> commands;
    std::vector<int> displayEvents;
};

class WindowProc : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        gGame.keyMessagesOn = 1; // as after Game::Init
    }
    uint32_t Pump() {
        uint32_t idle = 0;
        EXPECT_EQ(PumpMessages(&idle), 1);
        return idle;
    }
    RecordingScreen screen;
};

struct AccelCase {
    int table;
    SDL_Scancode key;
    uint16_t mod;
    const char* text;
    uint32_t command; // 0: passed through to the window procedure
};

TEST_F(WindowProc, AcceleratorKeysBecomeCommandsOfTheLiveScreen) {
    const AccelCase cases[] = {
            {kAccelLevel, SDL_SCANCODE_T, KMOD_LCTRL | KMOD_LALT, nullptr, 40058},
            {kAccelLevel, SDL_SCANCODE_T, KMOD_LCTRL, nullptr, 40075},
            {kAccelDialog, SDL_SCANCODE_TAB, KMOD_NONE, nullptr, 40007},
            {kAccelDialog, SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, 40008},
            {kAccelLevel, SDL_SCANCODE_MINUS, KMOD_NONE, "-", 40040},
            {kAccelLevel, SDL_SCANCODE_MINUS, KMOD_LALT, nullptr, 40026},
            {kAccelMenu, SDL_SCANCODE_Q, KMOD_LALT, nullptr, 40001},
            {kAccelLevel, SDL_SCANCODE_T, KMOD_LCTRL | KMOD_LSHIFT, nullptr, 0},
            {kAccelMenu, SDL_SCANCODE_P, KMOD_NONE, "p", 0},
            {0, SDL_SCANCODE_F4, KMOD_NONE, nullptr, 0},
    };
    for (const AccelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.table << " key " << c.key << " mod " << c.mod);
        screen.commands.clear();
        gGame.SetAccelerators(static_cast<uint32_t>(c.table));
        source.PushKeyPress(c.key, c.mod, c.text);
        Pump();
        if (c.command)
            EXPECT_EQ(screen.commands, std::vector<uint32_t>{c.command});
        else
            EXPECT_TRUE(screen.commands.empty());
        gMessageQueue.Clear();
    }
}

TEST_F(WindowProc, VirtualKeyEntriesKeepTheKeyFromTheKeyStateCharacterEntriesDoNot) {
    gGame.SetAccelerators(kAccelLevel);
    source.Push(KeyEvent(SDL_SCANCODE_F5, true)); // held down, matched by F5 40012
    Pump();
    EXPECT_EQ(screen.commands, std::vector<uint32_t>{40012});
    EXPECT_EQ(gGame.keyState[kKeyF5], 0);
    EXPECT_TRUE(TakeQueuedMessages().empty());

    screen.commands.clear();
    source.Push(KeyEvent(SDL_SCANCODE_MINUS, true)); // "-" 40040 is a character entry
    source.Push(TextEvent("-"));
    Pump();
    EXPECT_EQ(screen.commands, std::vector<uint32_t>{40040});
    EXPECT_EQ(gGame.keyState[kKeyMinus], 0x80);
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, EV_KEY); // the key-down went on as usual, the character did not
}

TEST_F(WindowProc, EnterPostsEnterThenItsCharacter) {
    source.PushKeyPress(SDL_SCANCODE_RETURN);
    Pump();
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].type, EV_ENTER);
    EXPECT_EQ(queued[1].type, EV_CHAR);
    EXPECT_EQ(queued[1].a, 13);
}

TEST_F(WindowProc, AltAloneAndAltWithALetterPostNothing) {
    source.PushKeyPress(SDL_SCANCODE_LALT, KMOD_NONE);
    source.PushKeyPress(SDL_SCANCODE_X, KMOD_LALT);
    Pump();
    EXPECT_TRUE(TakeQueuedMessages().empty());
}

TEST_F(WindowProc, AltEnterTogglesTheWindowModeOnceOnRelease) {
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    ASSERT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 1);
    source.Push(KeyEvent(SDL_SCANCODE_LALT, true));
    source.Push(KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT));
    Pump();
    EXPECT_EQ(gGame.windowed, 0u);
    source.Push(KeyEvent(SDL_SCANCODE_RETURN, false, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_LALT, false, KMOD_LALT));
    Pump();
    EXPECT_EQ(gGame.windowed, 1u);
    // Only the toggle's own refresh and pointer messages, no key messages.
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].type, EV_REFRESH);
    EXPECT_EQ(queued[1].type, EV_POINTER_SHOW);
}

// The level reads its commands from the key state: a key whose key-down
// the window toggle (Alt+Enter, Enter being the jump) or an accelerator took
// is not held, nor made held by its repeats once the modifier is let go,
// until it is pressed afresh (also when its release was never seen).
TEST_F(WindowProc, AKeyTakenByTheToggleOrAnAcceleratorIsNoCommandUntilPressedAgain) {
    struct Step {
        SDL_Scancode key;
        bool down;
        uint16_t mod;
        bool repeat;
        int enterHeld, tHeld; // the key state of Enter and T afterwards
    };
    const Step steps[] = {
            {SDL_SCANCODE_LALT, true, KMOD_NONE, false, 0, 0},
            {SDL_SCANCODE_RETURN, true, KMOD_LALT, false, 0, 0}, // Alt+Enter
            {SDL_SCANCODE_RETURN, true, KMOD_LALT, true, 0, 0},
            {SDL_SCANCODE_LALT, false, KMOD_LALT, false, 0, 0},
            {SDL_SCANCODE_RETURN, true, KMOD_NONE, true, 0, 0}, // Enter still held, Alt let go
            {SDL_SCANCODE_RETURN, false, KMOD_NONE, false, 0, 0},
            {SDL_SCANCODE_RETURN, true, KMOD_NONE, false, 1, 0}, // pressed again: a jump
            {SDL_SCANCODE_RETURN, false, KMOD_NONE, false, 0, 0},
            {SDL_SCANCODE_T, true, KMOD_NONE, false, 0, 1}, // T alone is no accelerator
            {SDL_SCANCODE_LCTRL, true, KMOD_NONE, false, 0, 1},
            {SDL_SCANCODE_T, true, KMOD_LCTRL, true, 0, 0}, // its repeat with Ctrl is Ctrl+T
            {SDL_SCANCODE_LCTRL, false, KMOD_LCTRL, false, 0, 0},
            {SDL_SCANCODE_T, true, KMOD_NONE, true, 0, 0},
            {SDL_SCANCODE_T, true, KMOD_NONE, false, 0, 1}, // a fresh press with no release seen
    };
    gGame.SetAccelerators(kAccelLevel);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++);
        source.Push(KeyEvent(s.key, s.down, s.mod, s.repeat));
        Pump();
        EXPECT_EQ(gGame.IsKeyDown(kKeyEnter), s.enterHeld);
        EXPECT_EQ(gGame.IsKeyDown(kKeyT), s.tHeld);
    }
    EXPECT_EQ(screen.commands, std::vector<uint32_t>{40075});
    gMessageQueue.Clear();
}

TEST_F(WindowProc, AltF4AndWindowClosePostQuit) {
    source.PushKeyPress(SDL_SCANCODE_F4, KMOD_LALT);
    Pump();
    std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, EV_QUIT);
}

TEST_F(WindowProc, LosingFocusBlocksThePumpAndReportsTheIdleTime) {
    gGame.windowed = 1;
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 500);
    const uint32_t idle = Pump();
    EXPECT_EQ(idle, 500u);
    EXPECT_EQ(gAppActive, 1);
    EXPECT_EQ(screen.displayEvents, (std::vector<int>{1, 2}));
}

TEST_F(WindowProc, ACloseWhileUnfocusedStillEndsTheProgram) {
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    source.Push(QuitEvent(), 300);
    Pump();
    EXPECT_EQ(gAppActive, 0);
    std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.back().type, EV_QUIT);
}

TEST_F(WindowProc, ACloseBetweenScreensSurvivesTheNextScreensQueueClear) {
    source.Push(QuitEvent());
    Pump(); // the main loop's pump, between screens
    ScreenResult result;
    result.SetCode(ST_START_LEVEL);
    {
        StartScreenDouble next(&result);
        ASSERT_EQ(next.Run(), 1);
    }
    EXPECT_EQ(result.GetCode(), ST_OK);
    EXPECT_FALSE(translator.HasPendingClose());
}

TEST_F(WindowProc, APointerEnteringTheWindowLandsWhereTheFrameShowsIt) {
    struct Case {
        os::WindowSize drawable;
        int cursorX, cursorY;
        bool posted;
        int32_t frameX, frameY;
    };
    const Case cases[] = {
            {{640, 480}, 10, 20, true, 10, 20},   // the frame fills the window
            {{1280, 480}, 330, 20, true, 10, 20}, // bars left and right
            {{1280, 480}, 100, 20, false, 0, 0},  // on the left bar: the pointer stays out
            {{1280, 960}, 21, 41, true, 10, 20},  // scaled two times
            {{640, 600}, 10, 80, true, 10, 20},   // bars above and below
    };
    ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    gGame.windowed = 1;
    SetGameFrame();
    for (const Case& c : cases) {
        gGame.mouseAcquired = 0;
        window.drawable = c.drawable;
        window.PlaceCursor(c.cursorX, c.cursorY);
        source.Push(MotionEvent(c.cursorX, c.cursorY));
        Pump();
        const std::vector<Message> queued = TakeQueuedMessages();
        const auto at =
                std::find_if(queued.begin(), queued.end(), [](const Message& m) { return m.type == EV_POINTER_AT; });
        ASSERT_EQ(at != queued.end(), c.posted) << c.drawable.width << "x" << c.drawable.height;
        if (!c.posted) continue;
        EXPECT_EQ(at->a, c.frameX) << c.drawable.width << "x" << c.drawable.height;
        EXPECT_EQ(at->b, c.frameY) << c.drawable.width << "x" << c.drawable.height;
    }
    window.drawable = {};
    gGame.windowed = 0;
    gGame.mouseAcquired = 0;
}

// The pointer starts where the cursor rests over a window that a window
// manager moves only afterwards: each move under the resting cursor takes
// the pointer to where the cursor stands over the window now; once the
// cursor stands elsewhere on the screen, a move leaves the pointer alone.
TEST_F(WindowProc, AWindowMovedUnderARestingCursorTakesThePointerAlong) {
    struct Step {
        const char* what;
        int windowX, windowY; // the client area's corner
        int cursorX, cursorY; // on the screen
        bool posted;
    };
    const Step steps[] = {
            {"placed at last", 400, 250, 700, 400, true},
            {"moved again", 100, 50, 700, 400, true},
            {"moved with the cursor elsewhere", 120, 60, 650, 300, false},
    };
    ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    SavedGlobal<uint32_t> savedWindowed{gGame.windowed};
    SavedGlobal<int32_t> savedWidth{gGame.width}, savedHeight{gGame.height};
    gGame.windowed = 1;
    gGame.width = 640;
    gGame.height = 480;
    const auto pointerAt = [] {
        const std::vector<Message> queued = TakeQueuedMessages();
        const auto at =
                std::find_if(queued.begin(), queued.end(), [](const Message& m) { return m.type == EV_POINTER_AT; });
        return at == queued.end() ? std::optional<std::pair<int32_t, int32_t>>() : std::make_pair(at->a, at->b);
    };
    // The window shows at the screen's centre first, under the cursor.
    const os::WindowRect first = window.ClientRect();
    window.PlaceCursor(700 - first.left, 400 - first.top);
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Pump();
    ASSERT_EQ(pointerAt(), std::make_pair(700 - first.left, 400 - first.top));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        window.SetPosition(s.windowX, s.windowY);
        window.PlaceCursor(s.cursorX - s.windowX, s.cursorY - s.windowY);
        source.Push(WindowEvent(SDL_WINDOWEVENT_MOVED, s.windowX, s.windowY));
        Pump();
        const auto at = pointerAt();
        ASSERT_EQ(at.has_value(), s.posted);
        if (s.posted) {
            EXPECT_EQ(*at, std::make_pair(s.cursorX - s.windowX, s.cursorY - s.windowY));
        }
    }
    gGame.mouseAcquired = 0;
    gGame.restingCursor.Moved();
}

} // namespace
