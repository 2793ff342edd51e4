// The display for tests: a configured desktop and mode lists, every
// presented frame captured with its number and time, and calls that can
// be made to fail with a chosen result.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>

#include "os/BufferDisplay.h"

namespace os {

struct HeadlessDisplayConfig {
    DesktopInfo desktop{1920, 1080, 16, {0, 0, 1920, 1040}, 60};
    PixelFormat format = PixelFormatFromEnvironment();
    // The sizes the program accepts and its first frame (none unless given).
    FrameSizes frames;
    // Raw lists as a display driver would give them; unset: the accepted
    // sizes that fit the desktop, and the first frame and below on a
    // smaller one.
    std::optional<std::vector<VideoMode>> modes;
    std::optional<std::vector<DisplaySetting>> settings;
    // Bytes added to each row, so code that assumes pitch = width × 2 shows.
    int32_t rowPadding = 40;
};

// A copy of one presented front buffer, rows packed (width pixels each).
struct CapturedFrame {
    uint32_t number; // 1 for the first frame presented
    uint32_t time;   // os::Clock::TimeGetTime() when it was presented
    int32_t width, height;
    PixelFormat format;
    std::vector<uint16_t> pixels;
};

class HeadlessDisplay : public BufferDisplay {
public:
    explicit HeadlessDisplay(HeadlessDisplayConfig config = {});

    DesktopInfo Desktop() override { return config_.desktop; }
    DisplayResult EnumDisplayModes(std::vector<VideoMode>* modes) override;
    bool EnumDisplaySettings(uint32_t index, DisplaySetting* setting) override;

    // A desktop change (depth, work area) as another program could make it.
    void SetDesktop(const DesktopInfo& desktop) { config_.desktop = desktop; }

    // The next count calls of op give result (SurfaceLost also loses the
    // surface until it is restored). A count of 0 clears it.
    void FailNext(DisplayOp op, int count, DisplayResult result);

    // Captured frames, oldest first; at most the capture limit are kept
    // (default 256), numbering goes on.
    const std::deque<CapturedFrame>& Frames() const { return frames_; }
    uint32_t PresentedCount() const { return presented_; }
    void SetCaptureLimit(size_t limit);

protected:
    void PresentFrame(const SurfaceDesc& frame) override;
    void SetFullScreen(bool) override {}
    DisplayResult Injected(DisplayOp op) override;

private:
    struct Failure {
        int count = 0;
        DisplayResult result = DisplayResult::Ok;
    };
    HeadlessDisplayConfig config_;
    Failure failures_[int(DisplayOp::Restore) + 1];
    std::deque<CapturedFrame> frames_;
    size_t captureLimit_ = 256;
    uint32_t presented_ = 0;
};

} // namespace os
