// Turns SDL events into window messages in a small FIFO, which the message
// pump drains in the usual order: take a message, let the accelerators have
// it, translate it (characters), dispatch it to the window procedure.
#pragma once
#include "os/EventSource.h"
#include "os/WindowMessage.h"

#include <cstdint>
#include <deque>
#include <functional>

// Declarations only: os's sources include SDL's event header.
struct SDL_KeyboardEvent;
struct SDL_WindowEvent;

namespace os {

class EventTranslator {
public:
    static constexpr size_t kCapacity = 256;

    explicit EventTranslator(EventSource& source);

    // A message is waiting (fetches events from the source when the FIFO is
    // empty; picks up close signals).
    bool Peek();
    // Removes the next message; false when there is none. Text of a key-down
    // that was taken and never translated (an accelerator consumed it) is
    // dropped here.
    bool Take(WindowMessage& out);
    // The emulated character translation of a taken KeyDown/SysKeyDown: puts
    // the character it makes (Char, or SysChar with left Alt) at the head of
    // the FIFO. Other messages are ignored.
    void Translate(const WindowMessage& msg);
    // Waits at most maxMs of os::Clock time for a message; returns at once,
    // true, when one is waiting or a close is pending.
    bool Wait(uint32_t maxMs);

    // Messages posted by the engine (quit, input lost, CD notification).
    void Post(const WindowMessage& msg);
    // Drops every queued message except a queued close.
    void Clear();
    // After a modal box: the keys pressed while it showed were meant for
    // it, so their key-downs and characters, queued here or still in the
    // source, never reach the screen behind it; everything else (key-ups,
    // so no key stays held, a close) is fed as usual.
    void DropKeyInput();

    // Close requests: queue one Close message (never two at once) and mark a
    // close pending until the engine clears it.
    void RequestClose();
    bool HasPendingClose() const { return pendingClose_; }
    void ClearPendingClose() { pendingClose_ = false; }

    // Window events of other windows (an old one being replaced) are ignored;
    // 0 accepts every window.
    void SetWindowId(uint32_t id) { windowId_ = id; }
    // Sees every SDL event before it is translated (the mouse device and
    // the CD device's notifications hook in here).
    void SetEventObserver(std::function<void(const SDL_Event&)> observer) { observer_ = std::move(observer); }

    // Translates one SDL event into the FIFO (Peek and Wait call it).
    void Feed(const SDL_Event& event);

private:
    struct Entry {
        WindowMessage msg;
        uint32_t keySerial = 0; // the key-down a text character belongs to
        bool fromText = false;
    };

    void Push(const Entry& entry);
    void PushMessage(Msg id, uint32_t wParam = 0, uint32_t lParam = 0);
    void FeedKey(const SDL_KeyboardEvent& key);
    void FeedText(const char* utf8);
    void FeedWindow(const SDL_WindowEvent& window);
    void CheckSignal();
    bool CloseQueued() const;

    EventSource& source_;
    std::deque<Entry> queue_;
    std::function<void(const SDL_Event&)> observer_;
    uint32_t windowId_ = 0;
    bool pendingClose_ = false;

    uint32_t modifiers_ = 0;     // as of the last key event
    uint32_t lastKeySerial_ = 0; // serial of the last key-down fed
    uint32_t lastKeyLParam_ = 0;
    uint32_t takenKeySerial_ = 0; // serial of the last key-down taken
    bool takenKeyTranslated_ = false;
};

} // namespace os
