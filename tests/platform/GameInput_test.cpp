#include "support/HeadlessPlatform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Geometry.h"
#include "core/Settings.h"
#include "os/EventSource.h"
#include "os/WindowMessage.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/SyntheticEvents.h"
#include "platform/InputDevices.h"
#include "platform/KeyTables.h"
#include "platform/MainWindow.h"
#include "support/GameFrame.h"
#include "support/QueuedMessages.h"

using os::MouseObject;
using os::headless::KeyEvent;

namespace {

uint32_t KeyLParam(uint32_t scan, bool extended) { return os::KeyData::Make(1, scan, extended, false, false, false); }

class Input : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        gMouseLastX = gMouseLastY = 0;
        ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
        gGame.keyMessagesOn = 1;
        ASSERT_TRUE(mouse.IsAcquired());
    }
    void TearDown() override {
        gGame.ShutdownDirectInput();
        gGame.keyMessagesOn = 0;
        HeadlessPlatform::TearDown();
    }
    void Pump() {
        uint32_t idle = 0;
        EXPECT_EQ(PumpMessages(&idle), 1);
    }
    // The one byte of the key state that is set, -1 for none or several.
    static int SetByte() {
        int found = -1;
        for (int i = 0; i < 256; ++i) {
            if (gGame.keyState[i] == 0) continue;
            if (found != -1 || gGame.keyState[i] != 0x80) return -1;
            found = i;
        }
        return found;
    }

    os::headless::HeadlessMouse& mouse = backend->mouse;
};

struct KeyCase {
    uint32_t vk;
    uint32_t scan;
    bool extended;
    int code;
};

TEST_F(Input, KeyMessagesSetTheirKeyStateByte) {
    const KeyCase cases[] = {
            {os::VK_UP, 0x48, false, kKeyNum8},        // keypad 8 without NumLock
            {os::VK_UP, 0x48, true, kKeyUp},           // the arrow key
            {os::VK_RETURN, 0x1C, true, kKeyNumEnter}, // keypad Enter
            {os::VK_RETURN, 0x1C, false, kKeyEnter},
            {os::VK_SHIFT, 0x36, false, kKeyRShift}, // right Shift
            {os::VK_SHIFT, 0x2A, false, kKeyLShift},
            {os::VK_CONTROL, 0x1D, true, kKeyRControl},
            {os::VK_MENU, 0x38, true, kKeyRAlt},
            {os::VK_PAUSE, 0x45, false, kKeyPause},
            {os::VK_DELETE, 0x53, false, kKeyNumPeriod}, // keypad Delete: the keypad decimal key's code
            {os::VK_DELETE, 0x53, true, kKeyDelete},
            {os::VK_DECIMAL, 0x53, false, kKeyNumPeriod},
            {os::VK_CLEAR, 0x4C, false, kKeyNum5},
            {os::VK_NUMPAD8, 0x48, false, kKeyNum8}, // keypad 8 with NumLock
            {os::VK_F5, 0x3F, false, kKeyF5},
            {os::VK_A, 0x1E, false, kKeyA},
            {os::VK_LWIN, 0x5B, true, -1}, // no row: nothing changes
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " scan " << c.scan << " ext " << c.extended);
        gGame.ClearKeys();
        const uint32_t lParam = KeyLParam(c.scan, c.extended);
        gGame.OnKeyDown(c.vk, lParam);
        EXPECT_EQ(SetByte(), c.code);
        gGame.OnKeyUp(c.vk, lParam | os::KeyData::kTransitionUp);
        EXPECT_EQ(SetByte(), -1);
    }
    gGame.keyMessagesOn = 0;
    gGame.OnKeyDown(os::VK_F5, KeyLParam(0x3F, false));
    EXPECT_EQ(gGame.keyState[kKeyF5], 0);
}

struct SdlKeyCase {
    SDL_Scancode key;
    uint16_t mod;
    int code;
};

TEST_F(Input, SdlKeysReachTheKeyStateThroughTheWindowProcedure) {
    const SdlKeyCase cases[] = {
            {SDL_SCANCODE_KP_8, KMOD_NONE, kKeyNum8},
            {SDL_SCANCODE_KP_8, KMOD_NUM, kKeyNum8},
            {SDL_SCANCODE_UP, KMOD_NONE, kKeyUp},
            {SDL_SCANCODE_KP_ENTER, KMOD_NONE, kKeyNumEnter},
            {SDL_SCANCODE_RSHIFT, KMOD_NONE, kKeyRShift},
            {SDL_SCANCODE_LSHIFT, KMOD_NONE, kKeyLShift},
            {SDL_SCANCODE_RCTRL, KMOD_NONE, kKeyRControl},
            {SDL_SCANCODE_LCTRL, KMOD_NONE, kKeyLControl},
            {SDL_SCANCODE_RALT, KMOD_NONE, kKeyRAlt},
            {SDL_SCANCODE_PAUSE, KMOD_NONE, kKeyPause},
            {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, kKeyNumPeriod},
            {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, kKeyNumPeriod},
            {SDL_SCANCODE_DELETE, KMOD_NONE, kKeyDelete},
            {SDL_SCANCODE_KP_5, KMOD_NONE, kKeyNum5},
            {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, kKeyNumSlash},
            {SDL_SCANCODE_GRAVE, KMOD_NONE, kKeyGrave},
    };
    for (const SdlKeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "scancode " << c.key << " mod " << c.mod);
        gGame.ClearKeys();
        source.Push(KeyEvent(c.key, true, c.mod));
        Pump();
        EXPECT_EQ(SetByte(), c.code);
        source.Push(KeyEvent(c.key, false, c.mod));
        Pump();
        EXPECT_EQ(SetByte(), -1);
        gMessageQueue.Clear();
    }
}

// A keypad key binds the same whatever NumLock says: with it off the key
// arrives as a navigation key without the extended bit (the keypad's Del
// as VK_DELETE), and must still set its keypad byte, not the byte of the
// extended key nor of another keypad key.
TEST_F(Input, KeypadKeysSetTheirOwnByteWithNumLockOnAndOff) {
    const struct {
        SDL_Scancode key;
        const char* name;
    } pad[] = {{SDL_SCANCODE_KP_0, "Num0"}, {SDL_SCANCODE_KP_1, "Num1"},     {SDL_SCANCODE_KP_2, "Num2"},
               {SDL_SCANCODE_KP_3, "Num3"}, {SDL_SCANCODE_KP_4, "Num4"},     {SDL_SCANCODE_KP_5, "Num5"},
               {SDL_SCANCODE_KP_6, "Num6"}, {SDL_SCANCODE_KP_7, "Num7"},     {SDL_SCANCODE_KP_8, "Num8"},
               {SDL_SCANCODE_KP_9, "Num9"}, {SDL_SCANCODE_KP_PERIOD, "Num."}};
    for (const auto& p : pad) {
        for (uint16_t mod : {uint16_t(KMOD_NONE), uint16_t(KMOD_NUM)}) {
            SCOPED_TRACE(testing::Message() << p.name << " mod " << mod);
            gGame.ClearKeys();
            source.Push(KeyEvent(p.key, true, mod));
            Pump();
            const int code = SetByte();
            EXPECT_EQ(code, int(KeyNameToCode(p.name)));
            source.Push(KeyEvent(p.key, false, mod));
            Pump();
            gMessageQueue.Clear();
        }
    }
    // The Delete key of the navigation block stays a key of its own.
    gGame.ClearKeys();
    source.Push(KeyEvent(SDL_SCANCODE_DELETE, true, KMOD_NUM));
    Pump();
    EXPECT_STREQ(KeyCodeToName(uint32_t(SetByte())), "Delete");
    source.Push(KeyEvent(SDL_SCANCODE_DELETE, false, KMOD_NUM));
    Pump();
    gMessageQueue.Clear();
}

TEST_F(Input, TakeKeyPressTakesAHeldKeyOnceUntilItsNextKeyDown) {
    source.Push(KeyEvent(SDL_SCANCODE_SPACE, true));
    Pump();
    EXPECT_EQ(gGame.IsKeyDown(kKeySpace), 1);
    EXPECT_EQ(gGame.TakeKeyPress(kKeySpace), 1);
    EXPECT_EQ(gGame.TakeKeyPress(kKeySpace), 0);
    EXPECT_EQ(gGame.IsKeyDown(kKeySpace), 0);
    source.Push(KeyEvent(SDL_SCANCODE_SPACE, true, KMOD_NONE, true)); // auto-repeat
    Pump();
    EXPECT_EQ(gGame.TakeKeyPress(kKeySpace), 1);
    // Codes beyond the key state are never down.
    for (uint32_t code : {256u, 0x10000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(gGame.IsKeyDown(code), 0);
        EXPECT_EQ(gGame.TakeKeyPress(code), 0);
    }
}

TEST_F(Input, BindingsAreReadByKeyNameAndDefaultsAreWrittenBack) {
    gGame.ShutdownDirectInput();
    gSettings.WriteString("Controls", "Command Jump - Key2", "F5");
    gSettings.WriteString("Controls", "Command Attack - Key2", "f5");
    gSettings.WriteString("Controls", "Command Look Up - Key1", "");
    ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
    EXPECT_EQ(gGame.bindings[14].keys[1], kKeyF5);
    EXPECT_EQ(gGame.bindings[14].keys[0], kKeyEnter);
    EXPECT_EQ(gGame.bindings[12].keys[1], 0); // names are case-sensitive
    EXPECT_EQ(gGame.bindings[6].keys[0], 0);  // unbound on purpose stays unbound
    EXPECT_EQ(gGame.bindings[9].keys[1], kKeyRMouse);
    char text[Settings::kValueSize];
    gSettings.ReadString("Controls", "Command Mouse Look - Key2", text, "none");
    EXPECT_STREQ(text, "RMouse");
}

TEST_F(Input, DefaultsRestoreEveryRow) {
    // The fixture's start wrote every default back; a second start with a
    // garbled table reads the same keys back from the settings.
    for (KeyBinding& b : gGame.bindings) b = KeyBinding{99, {7, 7, 7}};
    gGame.ShutdownDirectInput();
    ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
    for (size_t row = 0; row < kActionRows; ++row) {
        SCOPED_TRACE(row);
        const ActionRow& action = ActionTable[row];
        if (!action.name) continue;
        EXPECT_EQ(gGame.bindings[row].action, action.action);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(gGame.bindings[row].keys[k], action.keys[k]);
    }
}

TEST_F(Input, MouseSpeedIsClampedAndTheClampedValueWrittenBack) {
    const std::pair<float, float> cases[] = {{3.5f, 2.0f}, {0.1f, 0.5f}, {1.25f, 1.25f}, {2147483647.0f, 2.0f}};
    size_t reportSeen = 0;
    for (const auto& [stored, expected] : cases) {
        gGame.ShutdownDirectInput();
        gSettings.WriteFloat("Mouse Status", "Mouse Speed", stored);
        ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
        EXPECT_FLOAT_EQ(gGame.mouseSpeed, expected);
        // A value brought into the range says so in the report, once.
        const std::string report = ReportText();
        const size_t line = report.rfind("Settings: value \"Mouse Speed\"");
        EXPECT_EQ(line != std::string::npos && line > reportSeen, stored != expected) << stored;
        reportSeen = report.size();
        gGame.ShutdownDirectInput();
        EXPECT_FLOAT_EQ(gSettings.ReadFloat("Mouse Status", "Mouse Speed", 0.0f), expected);
        ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
    }
}

TEST_F(Input, UnbindKeyScansTheKeyPageRowsOnly) {
    gGame.bindings[12].keys[1] = kKeySpace;
    EXPECT_EQ(gGame.UnbindKey(kKeySpace, 3), -1); // row 12 is beyond the key page
    gGame.bindings[9] = KeyBinding{9, {kKeyZ, kKeyRMouse, kKeyQ}};
    EXPECT_EQ(gGame.UnbindKey(kKeyZ, 3), 9);
    EXPECT_EQ(gGame.bindings[9].keys[0], kKeyRMouse);
    EXPECT_EQ(gGame.bindings[9].keys[1], kKeyQ);
    EXPECT_EQ(gGame.bindings[9].keys[2], 0);
    EXPECT_EQ(gGame.UnbindKey(kKeyRMouse, 9), -1); // the row left alone
    EXPECT_EQ(gGame.UnbindKey(0, -1), -1);         // "no key" matches no empty slot
}

TEST_F(Input, WithoutAMouseTheSetUpFails) {
    gGame.ShutdownDirectInput();
    os::Backend noMouse = InstalledBackend();
    noMouse.mouse = nullptr;
    InstallBackend(noMouse);
    EXPECT_EQ(gGame.InitDirectInput(1, 0, 0), 0);
    EXPECT_EQ(gStatus.GetCode(), 21u);
    const std::string report = ReportText();
    EXPECT_NE(report.find("DirectInput create mouse device error."), std::string::npos);
    EXPECT_NE(report.find("DirectInput initialization error."), std::string::npos);
    float dx = 5, dy = 5;
    int32_t b1 = 5, b2 = 5;
    gGame.mouseDevice = nullptr;
    EXPECT_EQ(gGame.ReadMouse(&dx, &dy, &b1, &b2), 0);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(b2, 0);
    gStatus.SetCode(ST_OK);
}

TEST_F(Input, MouseSpeedScalesTheSummedMotionTruncatedTowardZero) {
    gGame.mouseSpeed = 1.5f;
    mouse.Script(MouseObject::X, 1);
    mouse.Script(MouseObject::X, 2);
    mouse.Script(MouseObject::Y, -3);
    gGame.PollMouse();
    std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, EV_MOUSE_MOVE);
    EXPECT_EQ(queued[0].a, 4);  // 4.5
    EXPECT_EQ(queued[0].b, -4); // -4.5
    gGame.PollMouse();
    EXPECT_TRUE(TakeQueuedMessages().empty()); // no motion, no message
}

// A button goes out after the motion read before it in the same poll (a
// tap's move and press come together), the motion after it next.
TEST_F(Input, TheMotionBeforeAButtonIsPostedAheadOfItAndButtonsSwapWhenReversed) {
    for (uint32_t reversed : {0u, 1u}) {
        SCOPED_TRACE(reversed);
        gGame.reverseMouseButtons = reversed;
        mouse.Script(MouseObject::X, 5);
        mouse.Script(MouseObject::Y, -2);
        mouse.Script(MouseObject::Button0, 0x80);
        mouse.Script(MouseObject::Y, 3);
        mouse.Script(MouseObject::Button1, 0x80);
        mouse.Script(MouseObject::Wheel, 120);
        mouse.Script(MouseObject::Button0, 0);
        mouse.Script(MouseObject::X, -4);
        gGame.PollMouse();
        const uint32_t left = reversed ? EV_RIGHT_BUTTON : EV_LEFT_BUTTON;
        const uint32_t right = reversed ? EV_LEFT_BUTTON : EV_RIGHT_BUTTON;
        struct Want {
            uint32_t type;
            int32_t a, b;
        } const want[] = {
                {EV_MOUSE_MOVE, 5, -2}, {left, 0x80, 0}, {EV_MOUSE_MOVE, 0, 3},
                {right, 0x80, 0},       {left, 0, 0},    {EV_MOUSE_MOVE, -4, 0},
        };
        const std::vector<Message> queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), std::size(want));
        for (size_t i = 0; i < queued.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(queued[i].type, want[i].type);
            EXPECT_EQ(queued[i].a, want[i].a);
            EXPECT_EQ(queued[i].b, want[i].b);
        }
    }
}

// A device that gives positions puts the pointer where the cursor stands
// over the frame as the window shows it (a window one to one, full screen
// scaled and centred), whatever the mouse speed; a cursor that the mouse
// held in a window stops on the window's edge points past the frame there,
// so that the pointer leaves; taken up anew, the pointer goes to the
// device's place once, before the device moves.
TEST_F(Input, ADevicePointsThePointerWhereTheCursorStandsOverTheFrame) {
    gGame.mouseSpeed = 1.5f;
    const int32_t past = 640 + 480;
    struct Case {
        bool window;
        Point over; // the cursor over the window's drawing area
        Point frame;
    } const cases[] = {
            {true, {200, 100}, {200, 100}},
            {true, {639, 479}, {640 + past, 480 + past}},
            {true, {0, 300}, {-past, 300}},
            // 1920x1080 shows the frame as 1440x1080 from x 240.
            {false, {240 + 450, 225}, {200, 100}},
            {false, {240 + 1439, 1079}, {639, 479}},
            {false, {100, 225}, {-63, 100}}, // on a bar: outside the frame
    };
    SavedGlobal<uint32_t> savedWindowed{gGame.windowed};
    SavedGlobal<int32_t> savedWidth{gGame.width}, savedHeight{gGame.height};
    SetGameFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " " << c.over.x << ", " << c.over.y);
        os::WindowSpec spec = FirstFrameWindowSpec();
        spec.x = 100;
        spec.y = 50;
        spec.fullscreenDesktop = !c.window;
        ASSERT_TRUE(window.Create(spec));
        gGame.windowed = c.window ? 1 : 0;
        gGame.SetMouseAcquired(0);
        gGame.SetMouseAcquired(1);
        ASSERT_TRUE(mouse.IsAcquired());
        const os::WindowRect client = gMainWindow->ClientRect();
        const Point at{client.left + c.over.x, client.top + c.over.y};
        // The first place after an acquire says where the cursor is; the
        // device is not known to give positions until one is a step.
        mouse.Observe(os::PointerPositionEvent(at.x + 7, at.y + 3));
        gGame.PollMouse();
        EXPECT_TRUE(TakeQueuedMessages().empty());
        mouse.Observe(os::PointerPositionEvent(at.x, at.y));
        gGame.PollMouse();
        std::vector<Message> queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, EV_POINTER_TO);
        EXPECT_EQ(queued[0].a, c.frame.x);
        EXPECT_EQ(queued[0].b, c.frame.y);
        // Held again (another screen, after a box): the device's place once.
        gGame.SetMouseAcquired(0);
        gGame.SetMouseAcquired(1);
        mouse.Observe(os::PointerPositionEvent(at.x, at.y));
        gGame.PollMouse();
        queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, EV_POINTER_TO);
        EXPECT_EQ(queued[0].a, c.frame.x);
        EXPECT_EQ(queued[0].b, c.frame.y);
        gGame.PollMouse();
        EXPECT_TRUE(TakeQueuedMessages().empty());
        // A mouse's step moves the pointer by itself, at the mouse's speed.
        mouse.Observe(os::headless::RelativeMotionEvent(2, 0));
        gGame.PollMouse();
        queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, EV_MOUSE_MOVE);
        EXPECT_EQ(queued[0].a, 3);
        gGame.SetMouseAcquired(0);
        gGame.SetMouseAcquired(1);
        mouse.Observe(os::PointerPositionEvent(at.x, at.y));
        gGame.PollMouse();
        EXPECT_TRUE(TakeQueuedMessages().empty()) << "a mouse's pointer stays where it was";
    }
}

TEST_F(Input, LostInputAsksTheWindowToAcquireAgain) {
    mouse.LoseInput();
    EXPECT_FALSE(mouse.IsAcquired());
    gGame.PollMouse();
    EXPECT_TRUE(TakeQueuedMessages().empty());
    Pump(); // the window procedure applies the wanted acquisition
    EXPECT_TRUE(mouse.IsAcquired());
    mouse.Script(MouseObject::X, 2);
    gGame.PollMouse();
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].a, 2);

    // While the user is in another window nothing is grabbed.
    mouse.focus = false;
    mouse.LoseInput();
    gGame.PollMouse();
    Pump();
    EXPECT_FALSE(mouse.IsAcquired());
    // Focus back: the activation acquires it.
    mouse.focus = true;
    source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Pump();
    EXPECT_TRUE(mouse.IsAcquired());
}

TEST_F(Input, ReadMouseGivesTheMotionSinceThePreviousCallAndZeroesItsOutputsOnFailure) {
    ASSERT_EQ(gGame.SetMouseAxisMode(1), 1);
    ASSERT_TRUE(mouse.IsAcquired());
    gGame.mouseSpeed = 2.0f;
    mouse.Observe(os::headless::RelativeMotionEvent(3, -1));
    mouse.Observe(os::headless::ButtonEvent(SDL_BUTTON_RIGHT, true));
    float dx = 0, dy = 0;
    int32_t b1 = 0, b2 = 0;
    ASSERT_EQ(gGame.ReadMouse(&dx, &dy, &b1, &b2), 1);
    EXPECT_EQ(dx, 6.0f);
    EXPECT_EQ(dy, -2.0f);
    EXPECT_EQ(b1, 0);
    EXPECT_EQ(b2, 0x80);
    mouse.Observe(os::headless::RelativeMotionEvent(1, 0));
    ASSERT_EQ(gGame.ReadMouse(&dx, &dy, &b1, &b2), 1);
    EXPECT_EQ(dx, 2.0f);
    EXPECT_EQ(dy, 0.0f);

    mouse.LoseInput();
    dx = dy = 9;
    b1 = b2 = 9;
    EXPECT_EQ(gGame.ReadMouse(&dx, &dy, &b1, &b2), 0);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);
    EXPECT_EQ(b1, 0);
    EXPECT_EQ(b2, 0);
    dx = b1 = 9;
    EXPECT_EQ(gGame.ReadMouse(&dx, &dy, &b1, &b2), 0); // not acquired
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(b1, 0);
}

TEST_F(Input, FlushMouseDropsQueuedMotionAndBufferedData) {
    mouse.Script(MouseObject::X, 4);
    gGame.PollMouse();
    mouse.Script(MouseObject::Y, 4);
    gMessageQueue.PostCode(EV_REFRESH);
    gGame.FlushMouse();
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, EV_REFRESH);
    EXPECT_EQ(mouse.Buffered(), 0u);
}

TEST_F(Input, AFailedStartDoesNotOverwriteTheMouseOptions) {
    gGame.ShutdownDirectInput();
    gSettings.WriteFloat("Mouse Status", "Mouse Speed", 1.75f);
    gGame.mouseSpeed = 1.0f;
    gGame.ShutdownDirectInput(); // as after a display that never came up
    EXPECT_FLOAT_EQ(gSettings.ReadFloat("Mouse Status", "Mouse Speed", 0.0f), 1.75f);
    ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
}

// The window has no focus yet when the input set-up asks for the mouse (a
// window manager, or the server itself, gives it a little later), and its
// activation comes before the frame is set, when no cursor can be over it.
// The mouse is then taken once the cursor stands over the frame, at its
// first move or with none, and the pointer starts where the cursor is; a
// cursor beside the window is left alone, and a window still without the
// focus takes nothing.
TEST_F(Input, AMouseRefusedAtTheStartIsTakenWhereTheCursorStandsOverTheFrame) {
    struct Case {
        const char* what;
        uint32_t windowed;
        bool focus;
        int cursorX, cursorY;
        bool moves;
        bool taken;
    };
    const Case cases[] = {
            {"a window, the cursor resting over the frame", 1, true, 300, 200, false, true},
            {"a window, the cursor moving over the frame", 1, true, 310, 205, true, true},
            {"a window, the cursor beside the frame", 1, true, 700, 200, false, false},
            {"a window, the cursor moving beside the frame", 1, true, 700, 200, true, false},
            {"a window still without the focus", 1, false, 300, 200, true, false},
            {"full screen, the cursor moving", 0, true, 310, 205, true, true},
    };
    SavedGlobal<uint32_t> savedWindowed{gGame.windowed};
    SavedGlobal<int32_t> savedWidth{gGame.width}, savedHeight{gGame.height};
    SavedGlobal<int> savedActive{gAppActive};
    ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    for (const Case& c : cases) {
        gGame.ShutdownDirectInput();
        gMessageQueue.Clear();
        gGame.windowed = c.windowed;
        gGame.width = gGame.height = 0;
        mouse.focus = false;
        ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
        ASSERT_FALSE(mouse.IsAcquired()) << c.what;
        mouse.focus = c.focus;
        window.PlaceCursor(c.cursorX, c.cursorY);
        gAppActive = 1;
        // Full screen meets it after a window in that state was switched.
        if (c.focus && c.windowed) source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        Pump();
        gMessageQueue.Clear();
        // The frame is set: the menu shows.
        SetGameFrame();
        if (c.moves) source.Push(os::headless::MotionEvent(c.cursorX, c.cursorY));
        Pump();
        EXPECT_EQ(mouse.IsAcquired(), c.taken) << c.what;
        const std::vector<Message> queued = TakeQueuedMessages();
        const auto at =
                std::find_if(queued.begin(), queued.end(), [](const Message& m) { return m.type == EV_POINTER_AT; });
        ASSERT_EQ(at != queued.end(), c.taken) << c.what;
        if (!c.taken) continue;
        EXPECT_EQ(at->a, c.cursorX) << c.what;
        EXPECT_EQ(at->b, c.cursorY) << c.what;
    }
    mouse.focus = true;
}

} // namespace
