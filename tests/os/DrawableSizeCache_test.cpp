/*
 * Checks that the drawable-size cache calls its size function once and then keeps returning that
 * answer until one of three things happens: a size-change event for its own window, a call to
 * Invalidate, or the end of the refresh interval on the injected clock. It also checks that a
 * destroyed cache no longer reacts to events. The fixture's lambdas read size_ and now_ at every
 * call and count the queries in queries_, so each test steers the cache by changing those fields.
 */
#include "os/sdl/DrawableSizeCache.h"
#include "support/Needs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A window under the offscreen driver (for its id and its events), a
// scripted size and a fake clock; skipped when SDL video cannot start.
class DrawableSizeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already named in the environment and sets the
        // offscreen one only when none is set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
        window_ = SDL_CreateWindow("cache test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        if (!window_) SKIP_MISSING() << "no window: " << SDL_GetError();
    }
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The lambdas capture this, so each cache must end before the fixture does.
    os::DrawableSizeCache MakeCache() {
        return os::DrawableSizeCache(
                window_,
                [this] {
                    ++queries_;
                    return size_;
                },
                [this] { return now_; }, kRefresh);
    }
    // Flushing straight after pushing leaves the queue empty. The cache can therefore learn of the
    // event only while it is being pushed, never by polling the queue later.
    void PushWindowEvent(Uint32 windowId) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.windowID = windowId;
        SDL_PushEvent(&event);
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }

    // One refresh interval in the fake clock's units: starting from 1000, a query is due again at
    // 1100.
    static constexpr uint64_t kRefresh = 100;
    SDL_Window* window_ = nullptr;
    os::WindowSize size_{640, 480};
    uint64_t now_ = 1000;
    int queries_ = 0;
};

} // namespace

TEST_F(DrawableSizeCacheTest, AsksOnceUntilAnEventAnInvalidationOrTheIntervalPasses) {
    os::DrawableSizeCache cache = MakeCache();
    EXPECT_EQ(cache.Get().width, 640);
    size_ = {1920, 1280};
    // now_ is 1099, one unit short of the interval, so the stored 640 must still be returned.
    now_ += kRefresh - 1;
    EXPECT_EQ(cache.Get().width, 640) << "inside the interval, without an event";
    EXPECT_EQ(queries_, 1);

    PushWindowEvent(SDL_GetWindowID(window_) + 1);
    EXPECT_EQ(cache.Get().width, 640) << "another window's event";
    PushWindowEvent(SDL_GetWindowID(window_));
    EXPECT_EQ(cache.Get().width, 1920) << "this window's event";
    EXPECT_EQ(queries_, 2);

    size_ = {800, 600};
    cache.Invalidate();
    EXPECT_EQ(cache.Get().width, 800) << "invalidated";

    size_ = {1024, 768};
    now_ += kRefresh;
    EXPECT_EQ(cache.Get().width, 1024) << "the interval passed";
    EXPECT_EQ(cache.Get().height, 768);
    // Four queries: the first Get, one after this window's event, one after Invalidate and one
    // after the interval; the height read reuses the fourth.
    EXPECT_EQ(queries_, 4);
}

// The watch goes with the cache: an event after its end reaches nothing.
TEST_F(DrawableSizeCacheTest, AnEndedCacheWatchesNoMore) {
    { os::DrawableSizeCache cache = MakeCache(); }
    // No Get was ever made, and the cache's watch ended with it, so the count stays 0.
    PushWindowEvent(SDL_GetWindowID(window_));
    EXPECT_EQ(queries_, 0);
}
