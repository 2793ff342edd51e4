// Runs dialogs through the headless window and the engine's pump: a test
// owner screen, scripted key presses, and a mouse poll that advances the
// fake clock and hands over scripted pointer messages one at a time.
#pragma once
#include <deque>
#include <vector>

#include "DialogFixture.h"
#include "core/UiText.h"
#include "os/Clock.h"
#include "os/EventTranslator.h"
#include "os/headless/ScriptedEventSource.h"
#include "os/headless/SyntheticEvents.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"
#include "platform/Screen.h"
#include "support/GameFrame.h"
#include "support/Pictures.h"
#include "widgets/Dialog.h"

class TestOwner : public Screen, public DialogOwner {
public:
    TestOwner() : Screen(nullptr) { pointerWidget.MoveToScreen(0, 0); }
    int TranslateMenuCommand(uint32_t id) override {
        if (id == 40007) gMessageQueue.PostCode(EV_FOCUS_NEXT);
        if (id == 40008) gMessageQueue.PostCode(EV_FOCUS_PREV);
        return 1;
    }
    PtrArray<Widget>& OwnerWidgets() override { return widgets; }
    PointerWidget* OwnerPointer() override { return &pointerWidget; }
    int OwnerRedraw() override {
        ++redraws;
        for (uint32_t i = 0; i < widgets.Count(); ++i)
            if (widgets[i]) widgets[i]->Draw();
        return 1;
    }
    int OwnerEvent(const Message* m) override {
        passed.push_back(m->type);
        return 0;
    }
    PtrArray<Widget> widgets{50, 10};
    PointerWidget pointerWidget;
    std::vector<uint32_t> passed;
    int redraws = 0;
};

inline std::deque<Message> gScriptedPointer;
inline uint32_t gPollCount = 0;
// Scripted pointer messages wait until this fake time.
inline uint32_t gScriptHoldUntil = 0;

// Each turn: one millisecond of fake time; the next scripted pointer
// message once the queue is empty; a quit when a script forgot to end.
inline void ScriptedPoll() {
    os::Clock::Advance(1);
    ++gPollCount;
    if (os::Clock::TimeGetTime() >= gScriptHoldUntil && !gScriptedPointer.empty() && gMessageQueue.RingCount() == 0 &&
        !gMessageQueue.UrgentPending()) {
        const Message m = gScriptedPointer.front();
        gScriptedPointer.pop_front();
        gMessageQueue.Post(&m);
    }
    if (gPollCount == 200000) PostQuitMessage(0);
}

class DialogLoopTest : public DialogTest {
public:
    using WidgetTest::Pixel;

protected:
    void SetUp() override {
        DialogTest::SetUp();
        os::Clock::UseFake();
        // No window: the dialogs run on the translator alone.
        os::Backend windowless = os::IdleBackend();
        windowless.translator = &translator;
        InstallBackend(windowless);
        gAccelerators = nullptr;
        gGame.acceleratorId = 0;
        SetGameFrame();
        gScriptedPointer.clear();
        gPollCount = 0;
        gScriptHoldUntil = 0;
        gDialogPollMouse = ScriptedPoll;
        gCurrentScreen = &owner;
        OpenDialogFixture();
    }
    void TearDown() override {
        gDialogPollMouse = nullptr;
        gScriptedPointer.clear();
        RemoveBackend();
        gAccelerators = nullptr;
        os::Clock::UseReal();
        DialogTest::TearDown();
    }
    void Key(SDL_Scancode s, uint16_t mod = KMOD_NONE, const char* text = nullptr) {
        source.PushKeyPress(s, mod, text);
    }
    // A key stroke delayMs after now, once the dialog has selected its
    // accelerator table.
    void KeyLater(SDL_Scancode s, uint32_t delayMs, uint16_t mod = KMOD_NONE) {
        source.Push(os::headless::KeyEvent(s, true, mod), delayMs);
        source.Push(os::headless::KeyEvent(s, false, mod), delayMs);
    }
    // Pointer to (x, y) on the screen, then press and release.
    void ClickAt(int32_t x, int32_t y, bool release = true) {
        gScriptedPointer.push_back({EV_MOUSE_MOVE, x - lastX, y - lastY});
        lastX = x;
        lastY = y;
        gScriptedPointer.push_back({EV_LEFT_BUTTON, 0x80, 0});
        if (release) gScriptedPointer.push_back({EV_LEFT_BUTTON, 0, 0});
    }
    void MoveTo(int32_t x, int32_t y) {
        gScriptedPointer.push_back({EV_MOUSE_MOVE, x - lastX, y - lastY});
        lastX = x;
        lastY = y;
    }
    // A device that gives positions points at (x, y), then a press and release.
    void TapAt(int32_t x, int32_t y) {
        gScriptedPointer.push_back({EV_POINTER_TO, x, y});
        lastX = x;
        lastY = y;
        gScriptedPointer.push_back({EV_LEFT_BUTTON, 0x80, 0});
        gScriptedPointer.push_back({EV_LEFT_BUTTON, 0, 0});
    }

public:
    // Keeps the target as a picture, when pictures are asked for.
    void SaveShot(const char* name) { EXPECT_TRUE(KeepPicture(name, pixels.data(), width * 4, width, height, 32)); }

protected:
    os::headless::ScriptedEventSource source;
    os::EventTranslator translator{source};
    TestOwner owner;
    int32_t lastX = 0, lastY = 0;
};
