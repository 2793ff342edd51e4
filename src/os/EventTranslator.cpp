/*
 * Turns SDL events from an EventSource into WindowMessages, which the program reads with Peek,
 * Take and Wait. Events are polled only while the queue is empty, and each Peek first checks for a
 * close signal, so a signal is seen even while messages are waiting. A close request is queued at
 * most once and survives both Clear and a full queue. Key-downs carry a serial that their text
 * characters share. After Take hands out a key-down, its text reaches the program only if
 * Translate was called for that key-down by the time the text is taken.
 */
#include "os/EventTranslator.h"

#include "os/Clock.h"
#include "os/CloseSignal.h"
#include "os/Cp1250.h"
#include "os/KeyMap.h"

#include <SDL2/SDL_events.h>

#include <algorithm>

namespace os {
namespace {

// The SDL modifier bit a modifier key itself stands for.
uint16_t OwnModifier(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_LSHIFT:
            return KMOD_LSHIFT;
        case SDL_SCANCODE_RSHIFT:
            return KMOD_RSHIFT;
        case SDL_SCANCODE_LCTRL:
            return KMOD_LCTRL;
        case SDL_SCANCODE_RCTRL:
            return KMOD_RCTRL;
        case SDL_SCANCODE_LALT:
            return KMOD_LALT;
        case SDL_SCANCODE_RALT:
            return KMOD_RALT;
        default:
            return 0;
    }
}

// Left Alt maps to kModAlt, while right Alt and the mode key map to kModAltGr; either side of
// Shift or Ctrl sets the shared bit.
uint32_t ToModifiers(uint16_t mod) {
    return ((mod & KMOD_SHIFT) ? kModShift : 0u) | ((mod & KMOD_CTRL) ? kModCtrl : 0u) |
           ((mod & KMOD_LALT) ? kModAlt : 0u) | ((mod & (KMOD_RALT | KMOD_MODE)) ? kModAltGr : 0u) |
           ((mod & KMOD_NUM) ? kModNumLock : 0u) | ((mod & KMOD_CAPS) ? kModCapsLock : 0u);
}

bool IsKeyDown(Msg id) { return id == Msg::KeyDown || id == Msg::SysKeyDown; }

// The control character a key gives by itself, 0 for none.
uint32_t ControlChar(uint32_t vk, uint32_t modifiers) {
    switch (vk) {
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        case VK_BACK:
            return 8;
        case VK_TAB:
            return 9;
        default:
            break;
    }
    const bool ctrlOnly = (modifiers & kModCtrl) && !(modifiers & (kModAlt | kModAltGr));
    // Ctrl with no Alt turns a letter key into its control code: VK_A gives 1, and the codes count
    // up from there.
    if (ctrlOnly && vk >= VK_A && vk <= VK_Z) return vk - VK_A + 1;
    return 0;
}

} // namespace

EventTranslator::EventTranslator(EventSource& source) : source_(source) {}

bool EventTranslator::CloseQueued() const {
    return std::any_of(queue_.begin(), queue_.end(), [](const Entry& e) { return e.msg.id == Msg::Close; });
}

void EventTranslator::Push(const Entry& entry) {
    if (entry.msg.id == Msg::MouseMove && !queue_.empty() && queue_.back().msg.id == Msg::MouseMove) {
        queue_.back() = entry; // motion is coalesced, as only the latest position matters
        return;
    }
    if (queue_.size() >= kCapacity && entry.msg.id != Msg::Close)
        return; // full: the newest message is dropped, never a close
    queue_.push_back(entry);
}

void EventTranslator::PushMessage(Msg id, uint32_t wParam, uint32_t lParam) {
    Entry entry;
    entry.msg = {id, wParam, lParam, modifiers_};
    Push(entry);
}

void EventTranslator::Post(const WindowMessage& msg) {
    Entry entry;
    entry.msg = msg;
    Push(entry);
}

// Wait returns at once while pendingClose_ is set, whether or not the Close message is still
// queued.
void EventTranslator::RequestClose() {
    pendingClose_ = true;
    if (!CloseQueued()) PushMessage(Msg::Close);
}

// The Close message stays queued, so a close requested before the clear still reaches the program.
void EventTranslator::Clear() {
    std::erase_if(queue_, [](const Entry& e) { return e.msg.id != Msg::Close; });
}

void EventTranslator::DropKeyInput() {
    const auto isKeyInput = [](Msg id) {
        return id == Msg::KeyDown || id == Msg::SysKeyDown || id == Msg::Char || id == Msg::SysChar;
    };
    std::erase_if(queue_, [&](const Entry& e) { return isKeyInput(e.msg.id); });
    SDL_Event event;
    // Key-ups are still fed, so modifiers_ follows keys released meanwhile and their KeyUp
    // messages arrive; key-downs and text are discarded unread.
    while (source_.Poll(event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING) continue;
        Feed(event);
    }
    std::erase_if(queue_, [&](const Entry& e) { return isKeyInput(e.msg.id); });
}

void EventTranslator::CheckSignal() {
    if (TakeCloseSignal()) RequestClose();
}

bool EventTranslator::Peek() {
    // The first call also starts the signal listening; from then on a close signal becomes a Close
    // message instead of ending the process.
    CheckSignal();
    SDL_Event event;
    while (queue_.empty() && source_.Poll(event)) Feed(event);
    return !queue_.empty();
}

bool EventTranslator::Take(WindowMessage& out) {
    while (Peek()) {
        const Entry entry = queue_.front();
        queue_.pop_front();
        if (entry.fromText && entry.keySerial != 0 && entry.keySerial == takenKeySerial_ && !takenKeyTranslated_)
            continue; // its key-down went to an accelerator
        // Each key-down taken records its serial, which lets the check above recognise its text;
        // Translate later marks it as translated.
        if (IsKeyDown(entry.msg.id)) {
            takenKeySerial_ = entry.keySerial;
            takenKeyTranslated_ = false;
        }
        out = entry.msg;
        return true;
    }
    return false;
}

void EventTranslator::Translate(const WindowMessage& msg) {
    if (!IsKeyDown(msg.id)) return;
    takenKeyTranslated_ = true;
    const bool altOnly = (msg.modifiers & kModAlt) && !(msg.modifiers & kModCtrl);
    uint32_t ch = ControlChar(msg.wParam, msg.modifiers);
    if (ch == 0 && altOnly) {
        // With Alt held no text comes; the character is the key's own.
        ch = static_cast<unsigned char>(
                UsLayoutChar(msg.wParam, (msg.modifiers & kModShift) != 0, (msg.modifiers & kModCapsLock) != 0));
    }
    if (ch == 0) return;
    Entry entry;
    entry.msg = {altOnly ? Msg::SysChar : Msg::Char, ch, msg.lParam, msg.modifiers};
    entry.keySerial = takenKeySerial_;
    // Pushed to the front, so this character is the next message taken, ahead of anything queued
    // since.
    queue_.push_front(entry);
}

bool EventTranslator::Wait(uint32_t maxMs) {
    const uint32_t start = Clock::TimeGetTime();
    for (;;) {
        if (Peek() || pendingClose_) return true;
        // Unsigned wrapping subtraction keeps the elapsed time right across the timer's 2^32 wrap.
        // With maxMs 120 and nothing arriving, the source waits about 50, 50 and then 20 ms.
        const uint32_t waited = Clock::TimeGetTime() - start;
        if (waited >= maxMs) return false;
        // Short slices, so a close signal is seen soon.
        const uint32_t slice = std::min<uint32_t>(maxMs - waited, 50);
        SDL_Event event;
        if (source_.Wait(event, slice)) Feed(event);
    }
}

void EventTranslator::Feed(const SDL_Event& event) {
    // The observer sees every event first, including ones the translator ignores or turns into a
    // close.
    if (observer_) observer_(event);
    // The window is gone: the program ends as it does on a close.
    if (event.type == WindowDestroyedEventType()) {
        RequestClose();
        return;
    }
    // The window-destroyed type is registered at run time, so it cannot be a case label and is
    // tested above instead.
    switch (event.type) {
        case SDL_QUIT:
            RequestClose();
            break;
        case SDL_WINDOWEVENT:
            FeedWindow(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            FeedKey(event.key);
            break;
        case SDL_TEXTINPUT:
            FeedText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            PushMessage(Msg::MouseMove, 0, PackPoint(event.motion.x, event.motion.y));
            break;
        // The desktop the window lives on may have changed under it.
        case SDL_DISPLAYEVENT:
            if (event.display.event != SDL_DISPLAYEVENT_NONE) PushMessage(Msg::DisplayChange);
            break;
        default:
            break;
    }
}

void EventTranslator::FeedWindow(const SDL_WindowEvent& window) {
    // A windowId_ of 0 takes the events of every window.
    if (windowId_ != 0 && window.windowID != windowId_) return;
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            RequestClose();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PushMessage(Msg::Activate, 1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PushMessage(Msg::Activate, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            PushMessage(Msg::EraseBackground);
            PushMessage(Msg::Paint);
            break;
        case SDL_WINDOWEVENT_MOVED:
            PushMessage(Msg::Move, 0, PackPoint(window.data1, window.data2));
            break;
        case SDL_WINDOWEVENT_ENTER:
            PushMessage(Msg::SetCursor, 1);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            PushMessage(Msg::DisplayChange);
            break;
        default:
            break;
    }
}

void EventTranslator::FeedKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const uint16_t own = OwnModifier(key.keysym.scancode);
    // A modifier key counts as held in its own messages, down and up.
    const uint32_t held = ToModifiers(static_cast<uint16_t>(key.keysym.mod | own));
    // Example: releasing left Shift while keysym.mod still holds it marks Shift in this message,
    // but modifiers_ drops that bit for the messages that follow.
    modifiers_ = ToModifiers(static_cast<uint16_t>(down ? (key.keysym.mod | own) : (key.keysym.mod & ~own)));

    KeyCode code;
    // Keys MapSdlKey does not know give no message, but their modifiers have already updated
    // modifiers_.
    if (!MapSdlKey(key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0, code)) return;
    const bool leftAlt = (held & kModAlt) != 0;
    // Left Alt without Ctrl makes the key a system key, and so does F10 with any modifiers; right
    // Alt, being kModAltGr, does not.
    const bool system = (leftAlt && !(held & kModCtrl)) || code.vk == VK_F10;
    // An auto-repeat and every key-up count as a key that was already down.
    const bool previousDown = !down || key.repeat != 0;
    const uint32_t lParam = KeyData::Make(1, code.scan, code.extended, system && leftAlt, previousDown, !down);

    Entry entry;
    entry.msg.id = down ? (system ? Msg::SysKeyDown : Msg::KeyDown) : (system ? Msg::SysKeyUp : Msg::KeyUp);
    entry.msg.wParam = code.vk;
    entry.msg.lParam = lParam;
    entry.msg.modifiers = held;
    // Only key-downs take a serial; their lParam is kept too, because the text that follows
    // carries it.
    if (down) {
        entry.keySerial = ++lastKeySerial_;
        if (lastKeySerial_ == 0) // never 0, which marks text without a key
            entry.keySerial = ++lastKeySerial_;
        lastKeyLParam_ = lParam;
    }
    Push(entry);
}

void EventTranslator::FeedText(const char* utf8) {
    // Left Alt alone: the system character comes from the key instead.
    // Ctrl without any Alt: the key's control character, if any, is all.
    const bool altOnly = (modifiers_ & kModAlt) && !(modifiers_ & kModCtrl);
    const bool ctrlOnly = (modifiers_ & kModCtrl) && !(modifiers_ & (kModAlt | kModAltGr));
    if (altOnly || ctrlOnly) return;
    // Each byte of the converted text becomes its own Char, tagged with the last key-down's serial
    // and lParam so that Take can match it to that key.
    for (char c : cp1250::FromUtf8(utf8)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue; // control characters come from their keys
        Entry entry;
        entry.msg = {Msg::Char, byte, lastKeyLParam_, modifiers_};
        entry.keySerial = lastKeySerial_;
        entry.fromText = true;
        Push(entry);
    }
}

} // namespace os
