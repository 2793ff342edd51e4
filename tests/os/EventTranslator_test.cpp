#include "EventPump.h"

#include "os/Clock.h"
#include "os/CloseSignal.h"
#include "os/DefaultWindowProc.h"
#include "os/headless/ScriptedEventSource.h"
#include "os/headless/SyntheticEvents.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

using namespace os;
using headless::KeyEvent;
using headless::TextEvent;
using headless::WindowEvent;

namespace {

class Translator : public testing::Test {
protected:
    void SetUp() override { Clock::UseFake(); }
    void TearDown() override { Clock::UseReal(); }

    // Every message in the FIFO, in order, without translation.
    std::vector<WindowMessage> Drain() {
        std::vector<WindowMessage> out;
        WindowMessage msg;
        while (translator.Take(msg)) out.push_back(msg);
        return out;
    }
    std::vector<Msg> Ids(const std::vector<WindowMessage>& messages) {
        std::vector<Msg> ids;
        for (const WindowMessage& m : messages) ids.push_back(m.id);
        return ids;
    }

    headless::ScriptedEventSource source;
    EventTranslator translator{source};
};

struct KeyCase {
    SDL_Scancode key;
    uint16_t mod;
    Msg id;
    uint32_t vk;
    uint32_t scan;
    bool extended;
};

const KeyCase kKeys[] = {
        {SDL_SCANCODE_KP_8, KMOD_NONE, Msg::KeyDown, VK_UP, 0x48, false},
        {SDL_SCANCODE_KP_8, KMOD_NUM, Msg::KeyDown, VK_NUMPAD8, 0x48, false},
        {SDL_SCANCODE_UP, KMOD_NONE, Msg::KeyDown, VK_UP, 0x48, true},
        {SDL_SCANCODE_UP, KMOD_NUM, Msg::KeyDown, VK_UP, 0x48, true},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, Msg::KeyDown, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_RETURN, KMOD_NONE, Msg::KeyDown, VK_RETURN, 0x1C, false},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Msg::KeyDown, VK_DELETE, 0x53, false},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, Msg::KeyDown, VK_DECIMAL, 0x53, false},
        {SDL_SCANCODE_DELETE, KMOD_NONE, Msg::KeyDown, VK_DELETE, 0x53, true},
        {SDL_SCANCODE_KP_0, KMOD_NONE, Msg::KeyDown, VK_INSERT, 0x52, false},
        {SDL_SCANCODE_KP_5, KMOD_NONE, Msg::KeyDown, VK_CLEAR, 0x4C, false},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, Msg::KeyDown, VK_SHIFT, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, Msg::KeyDown, VK_SHIFT, 0x36, false},
        {SDL_SCANCODE_LCTRL, KMOD_LCTRL, Msg::KeyDown, VK_CONTROL, 0x1D, false},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL, Msg::KeyDown, VK_CONTROL, 0x1D, true},
        {SDL_SCANCODE_LALT, KMOD_LALT, Msg::SysKeyDown, VK_MENU, 0x38, false},
        {SDL_SCANCODE_RALT, KMOD_RALT, Msg::KeyDown, VK_MENU, 0x38, true},
        {SDL_SCANCODE_PAUSE, KMOD_NONE, Msg::KeyDown, VK_PAUSE, 0x45, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, Msg::KeyDown, VK_NUMLOCK, 0x45, true},
        {SDL_SCANCODE_F10, KMOD_NONE, Msg::SysKeyDown, VK_F10, 0x44, false},
        {SDL_SCANCODE_F4, KMOD_LALT, Msg::SysKeyDown, VK_F4, 0x3E, false},
        {SDL_SCANCODE_F4, KMOD_LALT | KMOD_LCTRL, Msg::KeyDown, VK_F4, 0x3E, false},
        {SDL_SCANCODE_GRAVE, KMOD_NONE, Msg::KeyDown, VK_OEM_3, 0x29, false},
        {SDL_SCANCODE_Z, KMOD_NONE, Msg::KeyDown, VK_Z, 0x2C, false},
};

TEST_F(Translator, SdlKeyEventsBecomeKeyMessages) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(c.key) << " mod " << c.mod);
        translator.Feed(KeyEvent(c.key, true, c.mod));
        translator.Feed(KeyEvent(c.key, true, c.mod, true));
        translator.Feed(KeyEvent(c.key, false, c.mod));
        const std::vector<WindowMessage> out = Drain();
        ASSERT_EQ(out.size(), 3u);
        const bool system = c.id == Msg::SysKeyDown;
        const bool altContext = system && (c.mod & KMOD_LALT);
        const uint32_t down = KeyData::Make(1, c.scan, c.extended, altContext, false, false);
        EXPECT_EQ(out[0].id, c.id);
        EXPECT_EQ(out[0].wParam, c.vk);
        EXPECT_EQ(out[0].lParam, down);
        EXPECT_EQ(out[1].id, c.id); // auto-repeat: another key-down, previously down
        EXPECT_EQ(out[1].lParam, down | KeyData::kPreviousDown);
        EXPECT_EQ(out[2].id, system ? Msg::SysKeyUp : Msg::KeyUp);
        EXPECT_EQ(out[2].wParam, c.vk);
        EXPECT_EQ(out[2].lParam, KeyData::Make(1, c.scan, c.extended, altContext, true, true));
    }
}

TEST_F(Translator, EnterGivesKeyDownThenCharacter13) {
    source.PushKeyPress(SDL_SCANCODE_RETURN);
    const ostest::Pumped out = ostest::Pump(translator);
    ASSERT_EQ(Ids(out.dispatched), (std::vector<Msg>{Msg::KeyDown, Msg::Char, Msg::KeyUp}));
    EXPECT_EQ(out.dispatched[0].wParam, VK_RETURN);
    EXPECT_EQ(out.dispatched[1].wParam, 13u);
    EXPECT_EQ(out.dispatched[1].lParam, out.dispatched[0].lParam);
}

TEST_F(Translator, ControlCharactersComeFromTheirKeys) {
    struct Case {
        SDL_Scancode key;
        uint16_t mod;
        uint32_t ch;
    };
    const Case cases[] = {
            {SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
            {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8},
            {SDL_SCANCODE_TAB, KMOD_NONE, 9},
            {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13},
            {SDL_SCANCODE_A, KMOD_LCTRL, 1},
            {SDL_SCANCODE_Z, KMOD_RCTRL, 26},
            {SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        source.PushKeyPress(c.key, c.mod);
        const ostest::Pumped out = ostest::Pump(translator);
        ASSERT_EQ(Ids(out.dispatched), (std::vector<Msg>{Msg::KeyDown, Msg::Char, Msg::KeyUp}));
        EXPECT_EQ(out.dispatched[1].wParam, c.ch);
    }
}

TEST_F(Translator, AltAloneGivesOnlySystemKeyMessages) {
    source.Push(KeyEvent(SDL_SCANCODE_LALT, true, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_LALT, false, KMOD_NONE));
    const ostest::Pumped out = ostest::Pump(translator);
    ASSERT_EQ(Ids(out.dispatched), (std::vector<Msg>{Msg::SysKeyDown, Msg::SysKeyUp}));
    EXPECT_EQ(out.dispatched[0].wParam, VK_MENU);
    EXPECT_EQ(out.dispatched[1].wParam, VK_MENU);
}

TEST_F(Translator, AltWithLetterGivesSystemCharacterNotCharacter) {
    source.Push(KeyEvent(SDL_SCANCODE_LALT, true, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_X, true, KMOD_LALT));
    source.Push(TextEvent("x")); // some systems send the text anyway
    source.Push(KeyEvent(SDL_SCANCODE_X, false, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_RETURN, false, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_LALT, false, KMOD_NONE));
    const ostest::Pumped out = ostest::Pump(translator);
    ASSERT_EQ(Ids(out.dispatched), (std::vector<Msg>{Msg::SysKeyDown, Msg::SysKeyDown, Msg::SysChar, Msg::SysKeyUp,
                                                     Msg::SysKeyDown, Msg::SysChar, Msg::SysKeyUp, Msg::SysKeyUp}));
    EXPECT_EQ(out.dispatched[2].wParam, static_cast<uint32_t>('x'));
    EXPECT_EQ(out.dispatched[5].wParam, 13u);
    EXPECT_EQ(out.dispatched[6].wParam, VK_RETURN); // Alt+Enter is released as a system key
}

TEST_F(Translator, RightAltComposesOrdinaryCharacters) {
    source.Push(KeyEvent(SDL_SCANCODE_RALT, true, KMOD_RALT));
    source.Push(KeyEvent(SDL_SCANCODE_A, true, KMOD_RALT));
    source.Push(TextEvent("ą"));
    source.Push(KeyEvent(SDL_SCANCODE_A, false, KMOD_RALT));
    source.Push(KeyEvent(SDL_SCANCODE_RALT, false, KMOD_NONE));
    const ostest::Pumped out = ostest::Pump(translator, &ostest::kKeys);
    ASSERT_EQ(Ids(out.dispatched), (std::vector<Msg>{Msg::KeyDown, Msg::KeyDown, Msg::Char, Msg::KeyUp, Msg::KeyUp}));
    EXPECT_EQ(out.dispatched[2].wParam, 0xB9u);
}

TEST_F(Translator, Utf8TextBecomesWindows1250AndUnknownCharactersAreDropped) {
    source.Push(KeyEvent(SDL_SCANCODE_A, true));
    source.Push(TextEvent("ął"));
    source.Push(TextEvent("€中Ż"));
    const ostest::Pumped out = ostest::Pump(translator);
    std::vector<uint32_t> chars;
    for (const WindowMessage& m : out.dispatched)
        if (m.id == Msg::Char) chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<uint32_t>{0xB9, 0xB3, 0x80, 0xAF}));
}

TEST_F(Translator, TextOfAConsumedKeyDownIsDropped) {
    // The text is already translated when the key-down is taken...
    source.PushKeyPress(SDL_SCANCODE_P, KMOD_NONE, "p");
    ostest::Pumped out = ostest::Pump(translator, &ostest::kKeys);
    EXPECT_EQ(out.commands, std::vector<uint16_t>{ostest::kCmdP});
    EXPECT_EQ(Ids(out.dispatched), std::vector<Msg>{Msg::KeyUp});

    // ... or arrives only after the accelerator took the key-down.
    translator.Feed(KeyEvent(SDL_SCANCODE_P, true));
    WindowMessage msg;
    ASSERT_TRUE(translator.Take(msg));
    ASSERT_NE(MatchAccelerator(ostest::kKeys, msg), 0);
    translator.Feed(TextEvent("p"));
    translator.Feed(KeyEvent(SDL_SCANCODE_P, false));
    EXPECT_EQ(Ids(Drain()), std::vector<Msg>{Msg::KeyUp});

    // A key no accelerator wants keeps its text.
    source.PushKeyPress(SDL_SCANCODE_O, KMOD_NONE, "o");
    out = ostest::Pump(translator, &ostest::kKeys);
    ASSERT_EQ(Ids(out.dispatched), (std::vector<Msg>{Msg::KeyDown, Msg::Char, Msg::KeyUp}));
    EXPECT_EQ(out.dispatched[1].wParam, static_cast<uint32_t>('o'));
}

TEST_F(Translator, CloseRequestSurvivesAQueueClear) {
    translator.Feed(KeyEvent(SDL_SCANCODE_A, true));
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    translator.Feed(headless::QuitEvent());  // a second request while one is queued
    translator.Feed(WindowDestroyedEvent()); // the window gone under the program: a close too
    translator.Feed(KeyEvent(SDL_SCANCODE_A, false));
    EXPECT_TRUE(translator.HasPendingClose());
    translator.Clear();
    EXPECT_EQ(Ids(Drain()), std::vector<Msg>{Msg::Close});

    translator.Clear();
    EXPECT_TRUE(translator.HasPendingClose()); // until the engine says it has acted on it
    EXPECT_TRUE(translator.Wait(1000));        // and waiting ends at once
    translator.ClearPendingClose();
    EXPECT_FALSE(translator.HasPendingClose());
}

// The keys pressed while a box showed, queued or still in the source, are
// dropped after it; key-ups (no key stays held), the window's own events and
// a close pass; a key pressed later arrives as ever.
TEST_F(Translator, KeyInputOfAModalBoxIsDroppedAfterIt) {
    translator.Feed(KeyEvent(SDL_SCANCODE_ESCAPE, true));
    translator.Feed(KeyEvent(SDL_SCANCODE_F, true, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_SPACE, true));
    source.Push(TextEvent(" "));
    source.Push(KeyEvent(SDL_SCANCODE_SPACE, false));
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    source.Push(KeyEvent(SDL_SCANCODE_RETURN, true));
    source.Push(headless::QuitEvent());
    source.Push(KeyEvent(SDL_SCANCODE_A, true), 50); // after the box
    translator.DropKeyInput();
    EXPECT_EQ(source.Pending(), 1u);
    EXPECT_EQ(Ids(Drain()), (std::vector<Msg>{Msg::KeyUp, Msg::Activate, Msg::Close}));
    Clock::Advance(50);
    EXPECT_EQ(Ids(Drain()), std::vector<Msg>{Msg::KeyDown});
}

TEST_F(Translator, AltF4PassedToTheDefaultProcedureRequestsAClose) {
    source.Push(KeyEvent(SDL_SCANCODE_F4, true, KMOD_LALT));
    source.Push(KeyEvent(SDL_SCANCODE_F4, false, KMOD_LALT));
    std::vector<Msg> seen;
    WindowMessage msg;
    while (translator.Take(msg)) {
        if (MatchAccelerator(ostest::kKeys, msg) != 0) continue; // F4 alone is an accelerator; with Alt it is none
        translator.Translate(msg);
        seen.push_back(msg.id);
        DefaultWindowProc(translator, msg);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Msg::SysKeyDown);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Msg::Close), 1);
}

TEST_F(Translator, CloseSignalBecomesCloseMessage) {
    InstallCloseSignalHandlers();
    WindowMessage before;
    EXPECT_FALSE(translator.Take(before)); // the pump listens from its first look
    std::raise(SIGTERM);
    RemoveCloseSignalHandlers();
    WindowMessage msg;
    ASSERT_TRUE(translator.Take(msg));
    EXPECT_EQ(msg.id, Msg::Close);
    EXPECT_TRUE(translator.HasPendingClose());
    EXPECT_FALSE(translator.Take(msg));
}

// While a box shows, even before the pump first listened (the stop's box
// after a failed start), a close signal is held for the box to see, not the
// process's end, and the pump takes it after the box.
TEST_F(Translator, CloseSignalWhileABoxShowsIsHeldForThePump) {
    InstallCloseSignalHandlers(); // not listening yet
    {
        const CloseSignalWatch watch;
        EXPECT_FALSE(watch.Arrived());
        std::raise(SIGTERM);
        EXPECT_TRUE(watch.Arrived());
    }
    RemoveCloseSignalHandlers();
    WindowMessage msg;
    ASSERT_TRUE(translator.Take(msg));
    EXPECT_EQ(msg.id, Msg::Close);
}

TEST_F(Translator, WindowEventsBecomeWindowMessages) {
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_MOVED, 120, -30));
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_ENTER));
    translator.Feed(headless::MotionEvent(5, 6));
    translator.Feed(headless::MotionEvent(7, 8)); // motion is coalesced
    const std::vector<WindowMessage> out = Drain();
    ASSERT_EQ(Ids(out), (std::vector<Msg>{Msg::Activate, Msg::Activate, Msg::EraseBackground, Msg::Paint, Msg::Move,
                                          Msg::SetCursor, Msg::MouseMove}));
    EXPECT_EQ(out[0].wParam, 0u);
    EXPECT_EQ(out[1].wParam, 1u);
    EXPECT_EQ(PointX(out[4].lParam), 120);
    EXPECT_EQ(PointY(out[4].lParam), -30);
    EXPECT_EQ(PointX(out[6].lParam), 7);
    EXPECT_EQ(PointY(out[6].lParam), 8);
}

// A display added, removed or turned, and the window moved onto another
// display, each tell the window procedure that the desktop may differ.
TEST_F(Translator, DisplayEventsBecomeDisplayChanges) {
    for (const SDL_DisplayEventID which :
         {SDL_DISPLAYEVENT_CONNECTED, SDL_DISPLAYEVENT_DISCONNECTED, SDL_DISPLAYEVENT_ORIENTATION}) {
        SDL_Event e{};
        e.type = SDL_DISPLAYEVENT;
        e.display.event = uint8_t(which);
        translator.Feed(e);
    }
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED, 1));
    EXPECT_EQ(Ids(Drain()), std::vector<Msg>(4, Msg::DisplayChange));
}

TEST_F(Translator, EventsOfAnotherWindowAreIgnored) {
    translator.SetWindowId(5);
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 4)); // the window being replaced
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 4));
    translator.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 5));
    EXPECT_EQ(Ids(Drain()), std::vector<Msg>{Msg::Activate});
    EXPECT_FALSE(translator.HasPendingClose());
}

TEST_F(Translator, WaitUsesTheInjectedClockAndNeverBlocks) {
    const uint32_t start = Clock::TimeGetTime();
    EXPECT_FALSE(translator.Wait(300));
    EXPECT_EQ(Clock::TimeGetTime() - start, 300u);

    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 500);
    EXPECT_FALSE(translator.Peek());
    EXPECT_TRUE(translator.Wait(2000));
    EXPECT_EQ(Clock::TimeGetTime() - start, 800u);
    WindowMessage msg;
    ASSERT_TRUE(translator.Take(msg));
    EXPECT_EQ(msg.id, Msg::Activate);
}

TEST_F(Translator, FullQueueDropsNewMessagesButNeverAClose) {
    for (size_t i = 0; i < EventTranslator::kCapacity + 10; ++i) translator.Feed(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    translator.Feed(headless::QuitEvent());
    const std::vector<WindowMessage> out = Drain();
    ASSERT_EQ(out.size(), EventTranslator::kCapacity + 1);
    EXPECT_EQ(out.back().id, Msg::Close);
}

} // namespace

namespace {

// A child process that tells the test over a pipe how far it got and waits
// for the test's word over another, so a signal is sent only once the
// handlers are in place, and the test sees what only a handler makes of it.
struct TellingChild {
    pid_t pid = -1;
    int news = -1; // the test's end: what the child told
    int go = -1;   // the test's end: the word to carry on
};

int gNewsOut = -1; // in the child
int gGoIn = -1;

void Tell(char c) {
    if (write(gNewsOut, &c, 1) != 1) _exit(20);
}

bool WaitForGo() {
    char c;
    return read(gGoIn, &c, 1) == 1;
}

TellingChild StartChild(void (*body)()) {
    int news[2], go[2];
    if (pipe(news) != 0) return {};
    if (pipe(go) != 0) {
        close(news[0]);
        close(news[1]);
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30); // never outlives a broken test
        close(news[0]);
        close(go[1]);
        gNewsOut = news[1];
        gGoIn = go[0];
        body();
        _exit(0);
    }
    close(news[1]);
    close(go[0]);
    return {pid, news[0], go[1]};
}

// What the child told, up to count bytes, until it ended.
std::string Heard(const TellingChild& child, size_t count) {
    std::string got;
    char c;
    while (got.size() < count && read(child.news, &c, 1) == 1) got += c;
    return got;
}

// The word to carry on; a child that has ended ends no test with it.
void SayGo(const TellingChild& child) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    const char word = 'g';
    [[maybe_unused]] const ssize_t sent = write(child.go, &word, 1);
    sigaction(SIGPIPE, &old, nullptr);
}

// The signal that ended the child, or 1000 + its exit status.
int EndOf(TellingChild& child) {
    close(child.news);
    close(child.go);
    int status = 0;
    if (waitpid(child.pid, &status, 0) != child.pid) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

} // namespace

// A close signal ends a start that is blocked in a call (nothing listens
// yet) and a program that never took the last request; one that arrives
// while the pump listens becomes a close request and the program goes on.
TEST(CloseSignal, EndsABlockedStartAndAHungProgram) {
    // Blocked for ever in a read, as an open of a FIFO would be.
    TellingChild blocked = StartChild([] {
        InstallCloseSignalHandlers();
        Tell('i');
        while (WaitForGo()) {
        }
        _exit(3);
    });
    ASSERT_GT(blocked.pid, 0);
    EXPECT_EQ(Heard(blocked, 1), "i");
    kill(blocked.pid, SIGTERM);
    EXPECT_EQ(EndOf(blocked), SIGTERM);

    // Listening: a signal from outside while it waits, taken as a request;
    // then two raised, the first of them left untaken.
    TellingChild listening = StartChild([] {
        InstallCloseSignalHandlers();
        TakeCloseSignal();
        Tell('l');
        if (!WaitForGo()) _exit(21);
        if (!TakeCloseSignal()) _exit(4);
        Tell('t');
        std::raise(SIGTERM);
        if (!TakeCloseSignal()) _exit(5);
        Tell('r');
        std::raise(SIGTERM);
        std::raise(SIGTERM); // the first one untaken: the program hangs
        _exit(6);
    });
    ASSERT_GT(listening.pid, 0);
    EXPECT_EQ(Heard(listening, 1), "l");
    kill(listening.pid, SIGTERM);
    SayGo(listening);
    EXPECT_EQ(Heard(listening, 2), "tr") << "each close signal became one close request";
    EXPECT_EQ(EndOf(listening), SIGTERM);
}

// The user's interrupt, a termination request and the hang-up of the
// terminal the program was started from are each a close request while the
// pump listens: the program ends as after a close, never by the signal.
TEST(CloseSignal, InterruptTerminationAndHangUpAreCloseRequests) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TellingChild child = StartChild([] {
            InstallCloseSignalHandlers();
            TakeCloseSignal();
            Tell('l');
            if (!WaitForGo()) _exit(21);
            _exit(TakeCloseSignal() ? 0 : 4);
        });
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(Heard(child, 1), "l");
        kill(child.pid, signal);
        SayGo(child);
        EXPECT_EQ(EndOf(child), 1000) << "the signal became a close request";
    }
}
