// The input side of the Game object: the mouse read as buffered data that
// becomes queued messages or as an immediate state, the key state kept from
// the window's key messages, the key bindings and mouse options from the
// settings, and the joystick probe.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "os/Joystick.h"
#include "os/MouseDevice.h"
#include "os/WindowMessage.h"
#include "platform/Game.h"
#include "platform/InputDevices.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"

int32_t gMouseLastX = 0;
int32_t gMouseLastY = 0;

namespace {

int Fail(uint32_t code, const char* line) {
    Report("%s", line);
    Report("DirectInput initialization error.");
    gStatus.SetCode(code);
    return 0;
}

// The window is asked to apply the wanted acquisition again.
void PostInputLost() {
    if (gEventTranslator) gEventTranslator->Post({os::Msg::ReacquireInput, 0, 0, 0});
}

void Post(uint32_t type, int32_t a, int32_t b) {
    const Message m{type, a, b};
    gMessageQueue.Post(&m);
}

// Truncation toward zero, kept within the range of a message argument.
int32_t ToMessageValue(double v) {
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<int32_t>(v);
}

} // namespace

int Game::InitDirectInput(int mouse, int keyboard, int joystick) {
    Report("DirectInput initialization ...");
    directInput = 1;
    if (mouse) {
        os::MouseDevice* chosen = InstalledBackend().mouse;
        if (!chosen) return Fail(ST_DINPUT + 1, "DirectInput create mouse device error.");
        mouseDevice = chosen;
        // A fresh device: nothing buffered, relative axes.
        mouseDevice->Unacquire();
        mouseDevice->SetAbsoluteAxes(false);
        SetMouseAcquired(1);
    }

    reverseMouseButtons = static_cast<uint32_t>(gSettings.ReadInt(setting::kReverseMouseButtons));
    // A text that is not a finite number reads as the default.
    mouseSpeed = gSettings.ReadFloatInRange(setting::kMouseSpeed, 1.0f, kMinMouseSpeed, kMaxMouseSpeed);
    inputOptionsRead = 1;

    // Keys come from the window's key messages; there is no keyboard device.
    if (keyboard) return Fail(ST_DINPUT + 7, "DirectInput create keyboard device error.");

    ClearKeys();

    if (joystick) {
        playWithJoystick = static_cast<uint32_t>(gSettings.ReadInt(setting::kPlayWithJoystick, 0));
        joystickPresent = 0;
        joystickId = -1;
        if (os::JoystickPresent()) {
            joystickId = 0;
            joystickPresent = 1;
        }
        if (!joystickPresent) playWithJoystick = 0;
    }

    ReadBindings(gSettings.OpenSection(setting::section::kControls), BindingRows::kNamed);

    reverseMouseUpDown = static_cast<uint32_t>(gSettings.ReadInt(setting::kReverseMouseUpDown, 0));
    useMouseControl = static_cast<uint32_t>(gSettings.ReadInt(setting::kUseMouseControl, 1));
    Report("DirectInput initialization completed.");
    return 1;
}

void Game::ReadControls(const SettingsKey& section) {
    reverseMouseUpDown = static_cast<uint32_t>(
            gSettings.ReadInt(section, setting::kReverseMouseUpDown.name, static_cast<int32_t>(reverseMouseUpDown)));
    useMouseControl = static_cast<uint32_t>(
            gSettings.ReadInt(section, setting::kUseMouseControl.name, static_cast<int32_t>(useMouseControl)));
    ReadBindings(section, BindingRows::kAll);
}

void Game::ReadBindings(const SettingsKey& section, BindingRows rows) {
    for (size_t row = 0; row < kActionRows; ++row) {
        const ActionRow& action = ActionTable[row];
        if (!action.name && rows == BindingRows::kNamed) continue;
        bindings[row].action = action.action;
        for (int k = 0; k < 3; ++k) {
            char valueName[128];
            BindingValueName(valueName, ActionName(row), k);
            char text[Settings::kValueSize];
            gSettings.ReadString(section, valueName, text, KeyCodeToName(action.keys[k]));
            bindings[row].keys[k] = static_cast<uint8_t>(KeyNameToCode(text));
        }
    }
}

void Game::ShutdownDirectInput() {
    // Only options that were read are written back: a start that failed
    // before the input set-up must not overwrite the user's settings.
    if (inputOptionsRead) {
        gSettings.WriteInt(setting::kReverseMouseButtons, static_cast<int32_t>(reverseMouseButtons));
        gSettings.WriteFloat(setting::kMouseSpeed, mouseSpeed);
    }
    SetMouseAcquired(0);
    SetKeyboardAcquired(0);
    mouseDevice = nullptr;
    directInput = 0;
    if (inputOptionsRead) gSettings.WriteInt(setting::kPlayWithJoystick, static_cast<int32_t>(playWithJoystick));
    inputOptionsRead = 0;
}

void Game::SetMouseAcquired(int on) {
    mouseAcquired = on ? 1 : 0;
    ApplyMouseAcquired();
}

void Game::SetKeyboardAcquired(int on) {
    keyboardAcquired = on ? 1 : 0;
    ApplyKeyboardAcquired();
}

void Game::ApplyMouseAcquired() {
    if (!mouseDevice) return;
    // Acquiring fails while the window has no focus; activation tries again.
    if (mouseAcquired)
        mouseDevice->Acquire();
    else
        mouseDevice->Unacquire();
}

int Game::MouseHeld() const { return mouseAcquired && (!mouseDevice || mouseDevice->IsAcquired()) ? 1 : 0; }

void Game::ApplyKeyboardAcquired() {
    // No keyboard device: the key state comes from key messages.
}

int Game::SetMouseAxisMode(int absolute) {
    if (!mouseDevice) return 0;
    SetMouseAcquired(0);
    const bool set = mouseDevice->SetAbsoluteAxes(absolute != 0);
    SetMouseAcquired(1);
    return set ? 1 : 0;
}

void Game::PollMouse() {
    if (!mouseDevice) return;
    int64_t dx = 0, dy = 0;
    // A device that gives positions: the cursor's place after its last motion.
    bool pointed = false;
    int32_t atX = 0, atY = 0;
    const uint32_t button0 = reverseMouseButtons ? EV_RIGHT_BUTTON : EV_LEFT_BUTTON;
    const uint32_t button1 = reverseMouseButtons ? EV_LEFT_BUTTON : EV_RIGHT_BUTTON;
    // The motion summed so far goes out ahead of a button: a tap (a move and
    // a press read in the same poll) presses where the move went. A device
    // that gives positions puts the pointer where the cursor stands over the
    // frame, scaled or not (no speed, no offset carried over from where the
    // pointer stood before).
    int32_t frameX = 0, frameY = 0;
    auto postMotion = [&] {
        if (pointed && PointedToFrame(atX, atY, &frameX, &frameY)) {
            Post(EV_POINTER_TO, frameX, frameY);
        } else if (dx != 0 || dy != 0) {
            const double speed = mouseSpeed;
            Post(EV_MOUSE_MOVE, ToMessageValue(static_cast<float>(static_cast<double>(dx) * speed)),
                 ToMessageValue(static_cast<float>(static_cast<double>(dy) * speed)));
        }
        dx = dy = 0;
        pointed = false;
    };
    auto take = [&](const os::MouseItem& item) {
        if (!item.pointed) return;
        pointed = true;
        atX = item.atX;
        atY = item.atY;
    };
    // Taken up anew (a new screen, a level's pointer, after a box), a
    // pointer of a device that gives positions stands where it points.
    pointed = mouseDevice->TakeNewPlace(&atX, &atY);
    for (;;) {
        os::MouseItem item;
        const os::MouseRead read = mouseDevice->GetItem(item);
        if (read == os::MouseRead::InputLost) {
            PostInputLost();
            break;
        }
        if (read != os::MouseRead::Ok) break;
        switch (item.object) {
            case os::MouseObject::X:
                dx += item.data;
                take(item);
                break;
            case os::MouseObject::Y:
                dy += item.data;
                take(item);
                break;
            case os::MouseObject::Button0:
                postMotion();
                Post(button0, item.data & 0x80, 0);
                break;
            case os::MouseObject::Button1:
                postMotion();
                Post(button1, item.data & 0x80, 0);
                break;
            default:
                break; // wheel and third button: not used
        }
    }
    postMotion();
}

int Game::ReadMouse(float* dx, float* dy, int32_t* button1, int32_t* button2) {
    // Every failure leaves all four outputs 0, as the level's control
    // record is read whatever the result.
    auto zero = [&] {
        if (dx) *dx = 0.0f;
        if (dy) *dy = 0.0f;
        if (button1) *button1 = 0;
        if (button2) *button2 = 0;
        return 0;
    };
    if (!mouseDevice) return zero();
    os::MouseState state;
    const os::MouseRead read = mouseDevice->GetState(state);
    if (read == os::MouseRead::InputLost) PostInputLost();
    if (read != os::MouseRead::Ok) return zero();
    const float moveX = static_cast<float>(static_cast<int64_t>(state.x) - gMouseLastX) * mouseSpeed;
    const float moveY = static_cast<float>(static_cast<int64_t>(state.y) - gMouseLastY) * mouseSpeed;
    gMouseLastX = state.x;
    gMouseLastY = state.y;
    if (dx) *dx = moveX;
    if (dy) *dy = moveY;
    if (button1) *button1 = state.buttons[0];
    if (button2) *button2 = state.buttons[1];
    return 1;
}

void Game::FlushMouse() {
    gMessageQueue.RemoveType(EV_MOUSE_MOVE);
    if (!mouseDevice) return;
    os::MouseItem item;
    for (;;) {
        const os::MouseRead read = mouseDevice->GetItem(item);
        if (read == os::MouseRead::InputLost) PostInputLost();
        if (read != os::MouseRead::Ok) break;
    }
}

void Game::DiscardMouseState() {
    if (!mouseDevice) return;
    os::MouseState scratch;
    if (mouseDevice->GetState(scratch) == os::MouseRead::InputLost) PostInputLost();
}

int Game::ReadKeyboard() {
    return 0; // no keyboard device; keyState is left alone
}

int Game::IsKeyDown(uint32_t code) const { return code < 256 && (keyState[code] & 0x80) ? 1 : 0; }

int Game::TakeKeyPress(uint32_t code) {
    if (code >= 256 || !(keyState[code] & 0x80)) return 0;
    keyState[code] = 0;
    return 1;
}

void Game::SetMouseButtonKeys(int32_t button1, int32_t button2) {
    keyState[kKeyLMouse] = static_cast<uint8_t>(button1);
    keyState[kKeyRMouse] = static_cast<uint8_t>(button2);
}

void Game::OnKeyDown(uint32_t vk, uint32_t lParam) {
    if (!keyMessagesOn) return;
    const uint32_t code = KeyMessageToCode(vk, lParam);
    if (!code) return;
    // A fresh press (not a repeat) ends a take, even one whose release
    // never came.
    if (!(lParam & os::KeyData::kPreviousDown)) keysTaken.reset(code);
    if (!keysTaken.test(code)) keyState[code] |= 0x80;
}

void Game::OnKeyUp(uint32_t vk, uint32_t lParam) {
    if (!keyMessagesOn) return;
    const uint32_t code = KeyMessageToCode(vk, lParam);
    if (!code) return;
    keyState[code] = 0;
    keysTaken.reset(code);
}

void Game::OnKeyTaken(uint32_t vk, uint32_t lParam) {
    if (!keyMessagesOn) return;
    const uint32_t code = KeyMessageToCode(vk, lParam);
    if (!code) return;
    keyState[code] = 0;
    keysTaken.set(code);
}

void Game::ClearKeys() {
    std::fill(std::begin(keyState), std::end(keyState), uint8_t{0});
    keysTaken.reset();
}

int32_t Game::UnbindKey(uint32_t code, int32_t except) {
    // Code 0 is "no key": it would match every empty slot.
    if (code == 0 || code > 255) return -1;
    // The rows the key page shows.
    for (int32_t row = 0; row <= 10; ++row) {
        if (row == except) continue;
        uint8_t* keys = bindings[row].keys;
        if (keys[0] == code) {
            keys[0] = keys[1];
            keys[1] = keys[2];
            keys[2] = 0;
        } else if (keys[1] == code) {
            keys[1] = keys[2];
            keys[2] = 0;
        } else if (keys[2] == code) {
            keys[2] = 0;
        } else {
            continue;
        }
        return row;
    }
    return -1;
}
