#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "os/EventSource.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/SyntheticEvents.h"

using os::MouseItem;
using os::MouseObject;
using os::MouseRead;
using os::headless::ButtonEvent;
using os::headless::HeadlessMouse;
using os::headless::RelativeMotionEvent;
using os::headless::WindowEvent;

namespace {

std::vector<MouseItem> Drain(HeadlessMouse& mouse) {
    std::vector<MouseItem> out;
    MouseItem item;
    while (mouse.GetItem(item) == MouseRead::Ok) out.push_back(item);
    return out;
}

} // namespace

TEST(MouseDevice, EventsBecomeSeparateItemsInEventOrder) {
    HeadlessMouse mouse;
    ASSERT_TRUE(mouse.Acquire());
    EXPECT_TRUE(mouse.grabbed);
    mouse.Observe(RelativeMotionEvent(3, -2));
    mouse.Observe(ButtonEvent(SDL_BUTTON_RIGHT, true));
    mouse.Observe(RelativeMotionEvent(0, 5));
    mouse.Observe(ButtonEvent(SDL_BUTTON_LEFT, true));
    mouse.Observe(ButtonEvent(SDL_BUTTON_RIGHT, false));
    const std::vector<MouseItem> items = Drain(mouse);
    const std::vector<std::pair<MouseObject, int32_t>> expected = {
            {MouseObject::X, 3}, {MouseObject::Y, -2},         {MouseObject::Button1, 0x80},
            {MouseObject::Y, 5}, {MouseObject::Button0, 0x80}, {MouseObject::Button1, 0},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].object, expected[i].first) << i;
        EXPECT_EQ(items[i].data, expected[i].second) << i;
    }
}

TEST(MouseDevice, AFullRingDropsTheNewestItems) {
    HeadlessMouse mouse;
    ASSERT_TRUE(mouse.Acquire());
    for (int i = 1; i <= 70; ++i) mouse.Observe(RelativeMotionEvent(i, 0));
    const std::vector<MouseItem> items = Drain(mouse);
    ASSERT_EQ(items.size(), os::MouseDevice::kBufferSize);
    EXPECT_EQ(items.front().data, 1);
    EXPECT_EQ(items.back().data, 64);
}

TEST(MouseDevice, NothingIsSeenWhileNotAcquiredAndAcquiringNeedsTheFocus) {
    HeadlessMouse mouse;
    mouse.Observe(RelativeMotionEvent(4, 4));
    MouseItem item;
    EXPECT_EQ(mouse.GetItem(item), MouseRead::NotAcquired);
    mouse.focus = false;
    EXPECT_FALSE(mouse.Acquire());
    EXPECT_FALSE(mouse.grabbed);
    mouse.focus = true;
    ASSERT_TRUE(mouse.Acquire());
    EXPECT_EQ(mouse.GetItem(item), MouseRead::Empty); // the earlier motion is gone
}

TEST(MouseDevice, FocusLossWhileAcquiredIsLostInputOnce) {
    HeadlessMouse mouse;
    ASSERT_TRUE(mouse.Acquire());
    mouse.Observe(RelativeMotionEvent(1, 0));
    mouse.Observe(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(mouse.IsAcquired());
    EXPECT_FALSE(mouse.grabbed);
    MouseItem item;
    EXPECT_EQ(mouse.GetItem(item), MouseRead::InputLost);
    EXPECT_EQ(mouse.GetItem(item), MouseRead::NotAcquired);
    ASSERT_TRUE(mouse.Acquire());
    EXPECT_EQ(mouse.GetItem(item), MouseRead::Empty); // nothing from before the loss
}

TEST(MouseDevice, AbsoluteAxesKeepARunningPositionRelativeAxesTheStepSinceTheLastRead) {
    HeadlessMouse mouse;
    EXPECT_TRUE(mouse.SetAbsoluteAxes(true));
    ASSERT_TRUE(mouse.Acquire());
    EXPECT_FALSE(mouse.SetAbsoluteAxes(false)); // a property of the unacquired device
    mouse.Observe(RelativeMotionEvent(5, 1));
    mouse.Observe(RelativeMotionEvent(2, 0));
    mouse.Observe(ButtonEvent(SDL_BUTTON_LEFT, true));
    os::MouseState state;
    ASSERT_EQ(mouse.GetState(state), MouseRead::Ok);
    EXPECT_EQ(state.x, 7);
    EXPECT_EQ(state.y, 1);
    EXPECT_EQ(state.buttons[0], 0x80);
    ASSERT_EQ(mouse.GetState(state), MouseRead::Ok);
    EXPECT_EQ(state.x, 7); // a position, not a step

    mouse.Unacquire();
    ASSERT_TRUE(mouse.SetAbsoluteAxes(false));
    ASSERT_TRUE(mouse.Acquire());
    mouse.Observe(RelativeMotionEvent(-3, 2));
    ASSERT_EQ(mouse.GetState(state), MouseRead::Ok);
    EXPECT_EQ(state.x, -3);
    EXPECT_EQ(state.buttons[0], 0); // released with the unacquire
    ASSERT_EQ(mouse.GetState(state), MouseRead::Ok);
    EXPECT_EQ(state.x, 0);

    // The running position moves only in absolute mode.
    mouse.Unacquire();
    ASSERT_TRUE(mouse.SetAbsoluteAxes(true));
    ASSERT_TRUE(mouse.Acquire());
    ASSERT_EQ(mouse.GetState(state), MouseRead::Ok);
    EXPECT_EQ(state.x, 7);
}

// A device that gives positions only (a tablet, a remote desktop's or a
// virtual machine's pointer: SDL's relative mode has no step of it) moves
// the items and the state by as much as its positions move; a mouse's step,
// which moves the cursor too (further with acceleration, not at all at the
// window's edge), is counted once. The first place after an acquire only
// says where the steps count from.
TEST(MouseDevice, PositionsMoveByTheirStepsAndAMouseStepCountsOnce) {
    struct Input {
        bool position; // else a relative step
        int32_t x, y;
    };
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        std::vector<std::pair<MouseObject, int32_t>> items;
        int32_t stateX, stateY;
    } cases[] = {
            {"positions only",
             {{true, 300, 200}, {true, 320, 210}, {true, 310, 240}, {true, 310, 240}},
             {{MouseObject::X, 20}, {MouseObject::Y, 10}, {MouseObject::X, -10}, {MouseObject::Y, 30}},
             10,
             40},
            {"a mouse's steps, the cursor moving with them",
             {{true, 300, 200}, {false, 5, 0}, {true, 312, 200}, {false, 0, -3}, {true, 312, 193}},
             {{MouseObject::X, 5}, {MouseObject::Y, -3}},
             5,
             -3},
            {"a mouse's step at the window's edge, then positions again",
             {{true, 639, 200}, {false, 8, 0}, {true, 639, 200}, {true, 600, 200}},
             {{MouseObject::X, 8}, {MouseObject::X, -39}},
             -31,
             0},
            {"a first place only", {{true, 300, 200}}, {}, 0, 0},
            {"extreme places",
             {{true, INT32_MIN, INT32_MAX}, {true, INT32_MAX, INT32_MIN}},
             {{MouseObject::X, INT32_MAX}, {MouseObject::Y, INT32_MIN}},
             INT32_MAX,
             INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessMouse mouse;
        ASSERT_TRUE(mouse.Acquire());
        for (const Input& in : c.inputs)
            mouse.Observe(in.position ? os::PointerPositionEvent(in.x, in.y) : RelativeMotionEvent(in.x, in.y));
        os::MouseState state;
        ASSERT_EQ(mouse.GetState(state), MouseRead::Ok);
        EXPECT_EQ(state.x, c.stateX);
        EXPECT_EQ(state.y, c.stateY);
        const std::vector<MouseItem> items = Drain(mouse);
        ASSERT_EQ(items.size(), c.items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].object, c.items[i].first) << i;
            EXPECT_EQ(items[i].data, c.items[i].second) << i;
        }
    }
}

// Places seen while the mouse was not held, or before it was last taken,
// are no start for a step: the cursor moved meanwhile as nobody counted.
TEST(MouseDevice, APlaceBeforeTheAcquireIsNoStartForAStep) {
    HeadlessMouse mouse;
    mouse.Observe(os::PointerPositionEvent(10, 10));
    ASSERT_TRUE(mouse.Acquire());
    mouse.Observe(os::PointerPositionEvent(300, 200));
    mouse.Observe(os::PointerPositionEvent(301, 200));
    mouse.Unacquire();
    mouse.Observe(os::PointerPositionEvent(500, 400));
    ASSERT_TRUE(mouse.Acquire());
    mouse.Observe(os::PointerPositionEvent(600, 450));
    mouse.Observe(os::PointerPositionEvent(602, 451));
    const std::vector<MouseItem> items = Drain(mouse);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].data, 2);
    EXPECT_EQ(items[1].data, 1);
}
