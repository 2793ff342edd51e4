// The run loop every screen and dialog turns: messages per turn, the hooks
// around them, the ways out, and messages taken into records of their own.
#include "support/HeadlessPlatform.h"

#include <functional>
#include <vector>

#include "os/headless/SyntheticEvents.h"

namespace {

class ScreenTurns : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    }
    static void PostTypes(std::initializer_list<uint32_t> types) {
        for (uint32_t t : types) {
            const Message m{t, int32_t(t) * 10, int32_t(t) * 100};
            gMessageQueue.Post(&m);
        }
    }
};

// A turn takes one message or every queued one, messages posted meanwhile
// included; poll comes before the messages and afterMessages after them.
TEST_F(ScreenTurns, OneMessageOrEveryMessagePerTurn) {
    struct Case {
        uint32_t perTurn;
        std::vector<std::vector<uint32_t>> turns;
    };
    const Case cases[] = {
            {1, {{200}, {201}, {202}, {203}}},
            {TurnLoop::kEveryMessage, {{200, 201, 202, 203}}},
    };
    for (const Case& c : cases) {
        gMessageQueue.Clear();
        PostTypes({200, 201, 202});
        std::vector<std::vector<uint32_t>> turns;
        std::vector<char> hooks;
        TurnLoop loop;
        loop.perTurn = c.perTurn;
        loop.running = [&] { return turns.size() < 5; }; // the fifth turn handles nothing
        loop.poll = [&] {
            hooks.push_back('p');
            turns.emplace_back();
        };
        loop.dispatch = [&](const Message& m) {
            EXPECT_EQ(m.a, int32_t(m.type) * 10);
            turns.back().push_back(m.type);
            if (m.type == 200) PostTypes({203});
        };
        loop.afterMessages = [&](uint32_t idleMs) {
            EXPECT_EQ(idleMs, 0u);
            hooks.push_back('a');
        };
        EXPECT_TRUE(Screen::RunTurns(loop));
        while (!turns.empty() && turns.back().empty()) turns.pop_back();
        EXPECT_EQ(turns, c.turns) << c.perTurn;
        ASSERT_GE(hooks.size(), 2u);
        EXPECT_EQ(hooks[0], 'p');
        EXPECT_EQ(hooks[1], 'a');
    }
}

// A handler that runs a loop of its own (a dialog) still holds its own
// message afterwards.
TEST_F(ScreenTurns, ANestedLoopLeavesTheMessageBeingHandledAlone) {
    PostTypes({200});
    bool outerDone = false;
    TurnLoop outer;
    outer.running = [&] { return !outerDone; };
    outer.dispatch = [&](const Message& m) {
        PostTypes({201});
        bool innerDone = false;
        TurnLoop inner;
        inner.running = [&] { return !innerDone; };
        inner.dispatch = [&](const Message& n) {
            EXPECT_EQ(n.type, 201u);
            innerDone = true;
        };
        EXPECT_TRUE(Screen::RunTurns(inner));
        EXPECT_EQ(m.type, 200u);
        EXPECT_EQ(m.a, 2000);
        EXPECT_EQ(m.b, 20000);
        outerDone = true;
    };
    EXPECT_TRUE(Screen::RunTurns(outer));
    EXPECT_TRUE(outerDone);
}

// The window's quit message ends the turns before any message is handled.
TEST_F(ScreenTurns, TheWindowsQuitMessageEndsTheTurns) {
    PostTypes({200});
    PostQuitMessage(0);
    int handled = 0;
    TurnLoop loop;
    loop.running = [] { return true; };
    loop.dispatch = [&](const Message&) { ++handled; };
    EXPECT_FALSE(Screen::RunTurns(loop));
    EXPECT_EQ(handled, 0);
}

class TurningScreen : public Screen {
public:
    TurningScreen() : Screen(nullptr) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    void ShiftTime(uint32_t idleMs) override {
        shifts.push_back(idleMs);
        Screen::ShiftTime(idleMs);
    }
    std::vector<uint32_t> shifts;
};

// A screen turns until its quit flag is set; every turn shifts time, and
// the turn that set the flag runs no frame.
TEST_F(ScreenTurns, AScreenTurnsUntilItsQuitFlagAndShiftsTimeEveryTurn) {
    TurningScreen screen;
    int frames = 0;
    const bool ended = screen.RunScreenTurns(1, nullptr, [&] {
        if (++frames == 3) gMessageQueue.PostCode(EV_QUIT_NOW);
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(screen.quitFlag, 1u);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(screen.shifts, (std::vector<uint32_t>{0, 0, 0, 0}));
}

// What the window itself asks for does not wait behind typed keys: with a
// thousand key presses queued, a screen taking one message a turn takes a
// close request, or the picture after a focus or window-mode change, in the
// turn the event arrives, and a close ends the screen in the next turn.
class BackloggedScreen : public Screen {
public:
    explicit BackloggedScreen(uint32_t awaited) : Screen(nullptr), awaited(awaited) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int OnEvent(const Message* m) override {
        if (m->type == EV_KEY || m->type == EV_CHAR) ++inputTaken;
        if (m->type == awaited && takenTurn < 0) takenTurn = turn;
        Screen::OnEvent(m);
        // A close ends the screen by itself; the others end it here.
        if (m->type == awaited && awaited != EV_QUIT) quitFlag = 1;
        return 1;
    }
    const uint32_t awaited;
    int turn = 0;
    int takenTurn = -1;
    int inputTaken = 0;
};

TEST_F(ScreenTurns, WindowChangesGoAheadOfAThousandQueuedKeys) {
    using os::headless::KeyEvent;
    using os::headless::WindowEvent;
    constexpr int kKeys = 1000;
    constexpr uint32_t kTurnMs = 16, kArrivalMs = 100;
    constexpr int kTurnLimit = 5 * kKeys;
    struct Case {
        const char* name;
        uint32_t awaited;
        std::function<void(os::headless::ScriptedEventSource&)> arrive;
    };
    const Case cases[] = {
            {"close request", EV_QUIT, [](auto& s) { s.Push(os::headless::QuitEvent(), kArrivalMs); }},
            {"focus lost and back", EV_REFRESH,
             [](auto& s) {
                 s.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kArrivalMs);
                 s.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
             }},
            {"Alt+Enter", EV_REFRESH,
             [](auto& s) {
                 s.Push(KeyEvent(SDL_SCANCODE_LALT, true), kArrivalMs);
                 s.Push(KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT));
                 s.Push(KeyEvent(SDL_SCANCODE_RETURN, false, KMOD_LALT));
                 s.Push(KeyEvent(SDL_SCANCODE_LALT, false, KMOD_LALT));
             }},
    };
    gGame.keyMessagesOn = 1;
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    ASSERT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMessageQueue.Clear();
        translator.ClearPendingClose();
        for (int i = 0; i < kKeys; ++i) source.PushKeyPress(SDL_SCANCODE_A, KMOD_NONE, "a");
        c.arrive(source);
        BackloggedScreen screen(c.awaited);
        int arrivalTurn = -1;
        const bool ended = screen.RunScreenTurns(
                1,
                [&] {
                    ++screen.turn;
                    if (arrivalTurn < 0 && source.Pending() == 0) arrivalTurn = screen.turn;
                    if (screen.turn > kTurnLimit) screen.quitFlag = 1;
                },
                [&] { os::Clock::Advance(kTurnMs); });
        EXPECT_TRUE(ended);
        ASSERT_GT(arrivalTurn, 1) << "the keys came first";
        EXPECT_LT(screen.inputTaken, kKeys) << "the keys were still queued";
        EXPECT_EQ(screen.takenTurn, arrivalTurn);
        EXPECT_LE(screen.turn, arrivalTurn + 1);
        EXPECT_FALSE(translator.HasPendingClose());
    }
}

} // namespace
