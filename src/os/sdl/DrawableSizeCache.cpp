/*
 * Caches a window's drawable size. An SDL event watch marks the cache stale on any window event
 * for that window, and Get asks the query again when the cache is stale or its last answer is too
 * old.
 */
#include "os/sdl/DrawableSizeCache.h"

#include <utility>

#include "os/sdl/DrawableSize.h"

namespace os {

DrawableSizeCache::DrawableSizeCache(SDL_Window* window)
    : DrawableSizeCache(
              window, [window] { return RealDrawableSize(window); }, [] { return uint64_t(SDL_GetTicks64()); }) {}

DrawableSizeCache::DrawableSizeCache(SDL_Window* window, Query query, Clock clock, uint64_t refreshMs)
    : windowId_(window ? SDL_GetWindowID(window) : 0),
      query_(std::move(query)),
      clock_(std::move(clock)),
      refreshMs_(refreshMs) {
    // The watch holds this pointer until the destructor removes it.
    SDL_AddEventWatch(&DrawableSizeCache::OnEvent, this);
}

DrawableSizeCache::~DrawableSizeCache() { SDL_DelEventWatch(&DrawableSizeCache::OnEvent, this); }

WindowSize DrawableSizeCache::Get() {
    const uint64_t now = clock_();
    // Stale starts true, so the first Get always asks. With refresh 100 and the last ask at 1000,
    // a call at 1099 reuses the cached size and one at 1100 asks again.
    if (stale_ || now - askedAt_ >= refreshMs_) {
        size_ = query_();
        askedAt_ = now;
        stale_ = false;
    }
    return size_;
}

int DrawableSizeCache::OnEvent(void* self, SDL_Event* event) {
    auto* cache = static_cast<DrawableSizeCache*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == cache->windowId_) cache->Invalidate();
    return 0;
}

} // namespace os
