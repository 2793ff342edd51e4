/*
 * Adds injected failures, configured mode lists and frame capture to the buffer display.
 * Configured lists replace the base class's answers, and each operation's failures count down one
 * per call. Each presented frame gets a number, and a copy goes into a bounded queue that drops
 * the oldest first.
 */
#include "os/headless/HeadlessDisplay.h"

#include <cstring>

#include "os/Clock.h"

namespace os {

HeadlessDisplay::HeadlessDisplay(HeadlessDisplayConfig config)
    : BufferDisplay(config.format, config.rowPadding, true, config.frames), config_(std::move(config)) {}

DisplayResult HeadlessDisplay::EnumDisplayModes(std::vector<VideoMode>* modes) {
    if (!config_.modes) return BufferDisplay::EnumDisplayModes(modes);
    // A null output fails before any injected failure is used up.
    if (!modes) return DisplayResult::Failed;
    const DisplayResult r = Injected(DisplayOp::EnumDisplayModes);
    if (r != DisplayResult::Ok) return r;
    *modes = *config_.modes;
    return DisplayResult::Ok;
}

bool HeadlessDisplay::EnumDisplaySettings(uint32_t index, DisplaySetting* setting) {
    if (!config_.settings) return BufferDisplay::EnumDisplaySettings(index, setting);
    if (!setting || index >= config_.settings->size()) return false;
    *setting = (*config_.settings)[index];
    return true;
}

void HeadlessDisplay::FailNext(DisplayOp op, int count, DisplayResult result) {
    // A negative count clears the failure like zero does, and the result replaces any earlier one
    // for that operation.
    failures_[int(op)] = {count > 0 ? count : 0, result};
}

DisplayResult HeadlessDisplay::Injected(DisplayOp op) {
    Failure& f = failures_[int(op)];
    if (f.count == 0) return DisplayResult::Ok;
    --f.count;
    return f.result;
}

void HeadlessDisplay::SetCaptureLimit(size_t limit) {
    captureLimit_ = limit;
    while (frames_.size() > captureLimit_) frames_.pop_front();
}

void HeadlessDisplay::PresentFrame(const SurfaceDesc& frame) {
    ++presented_;
    // With a limit of 0, frames are still counted but none are copied.
    if (captureLimit_ == 0) return;
    if (frames_.size() == captureLimit_) frames_.pop_front();
    CapturedFrame c{presented_, Clock::TimeGetTime(), frame.width, frame.height, frame.format, {}};
    c.pixels.resize(size_t(frame.width) * size_t(frame.height));
    // Each row copies width pixels of two bytes each, leaving out whatever the pitch adds beyond
    // them.
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(c.pixels.data() + size_t(y) * frame.width, frame.pixels + size_t(y) * frame.pitch,
                    size_t(frame.width) * 2);
    frames_.push_back(std::move(c));
}

} // namespace os
