/*
 * Joins the headless parts into one backend contract whose OpenGL calls never make a context and
 * whose message boxes show nothing. The contract holds pointers to the backend's own members, so
 * it is good only while that backend lives, which is why the backend cannot be copied.
 */
#include "os/headless/HeadlessBackend.h"

#include <utility>

namespace os::headless {

namespace {

const char* NoOpenGl() { return "the headless backend has no OpenGL"; }

HeadlessDisplayConfig WithFrames(FrameSizes frames) {
    HeadlessDisplayConfig config;
    config.frames = std::move(frames);
    return config;
}

} // namespace

// Every call fails or does nothing: create gives null, makeCurrent false, sizes {0, 0}, and error
// gives one fixed line.
GlContextCalls HeadlessGlContextCalls() {
    GlContextCalls gl;
    gl.create = [](Window&) -> GlContext* { return nullptr; };
    gl.makeCurrent = [](Window&, GlContext*) { return false; };
    gl.isCurrent = [](const GlContext*) { return false; };
    gl.releaseCurrent = [] {};
    gl.destroy = [](GlContext*) {};
    gl.swap = [](Window&) {};
    gl.procAddress = [](const char*) -> void* { return nullptr; };
    gl.drawableSize = [](GlContext*) { return WindowSize{}; };
    gl.forgetDrawableSize = [](GlContext*) {};
    gl.error = NoOpenGl;
    return gl;
}

// The display gets only the frame sizes; its other settings keep their defaults.
HeadlessBackend::HeadlessBackend(FrameSizes frames) : display(WithFrames(std::move(frames))) {
    contract_.window = &window;
    contract_.translator = &translator;
    contract_.mouse = &mouse;
    contract_.display = &display;
    contract_.gl = HeadlessGlContextCalls();
    // No box is shown: its text is on stderr.
    contract_.showBox = [](Window*, const std::string&, const std::string&, BoxKind) {};
}

} // namespace os::headless

namespace os {

std::unique_ptr<headless::HeadlessBackend> CreateHeadlessBackend(FrameSizes frames) {
    return std::make_unique<headless::HeadlessBackend>(std::move(frames));
}

} // namespace os
