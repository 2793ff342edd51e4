// The real drawable size of one SDL window, kept between presents: asking
// the X server costs a round trip that waits for every frame still queued
// to it, so the size is asked again only when a window event for this
// window arrives, when Invalidate is called, or when the last answer is
// older than the refresh interval (a size SDL does not report as changed,
// e.g. a full screen granted late by a window manager, shows within it).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include <SDL.h>

#include "os/Window.h"

namespace os {

class DrawableSizeCache {
public:
    using Query = std::function<WindowSize()>;
    using Clock = std::function<uint64_t()>; // milliseconds

    static constexpr uint64_t kRefreshMs = 100;

    // Asks RealDrawableSize on SDL's clock.
    explicit DrawableSizeCache(SDL_Window* window);
    DrawableSizeCache(SDL_Window* window, Query query, Clock clock, uint64_t refreshMs = kRefreshMs);
    ~DrawableSizeCache();
    DrawableSizeCache(const DrawableSizeCache&) = delete;
    DrawableSizeCache& operator=(const DrawableSizeCache&) = delete;

    WindowSize Get();
    void Invalidate() { stale_ = true; }

private:
    static int OnEvent(void* self, SDL_Event* event);

    Uint32 windowId_;
    Query query_;
    Clock clock_;
    uint64_t refreshMs_;
    // Set by the event watch, which SDL may call on the thread pushing an
    // event (window events come from the main thread's pump).
    std::atomic<bool> stale_{true};
    uint64_t askedAt_ = 0;
    WindowSize size_;
};

} // namespace os
