// The run loop every screen and dialog turns: messages per turn, the hooks
// around them, the ways out, and messages taken into records of their own.
#include "HeadlessPlatform.h"

#include <vector>

namespace {

class ScreenTurns : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        ASSERT_TRUE(window.Create({}));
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

} // namespace
