#include <gtest/gtest.h>

#include <vector>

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
