// The backend of tests and benchmarks: the headless window, scripted
// events and their translator, the headless mouse and display, no audio
// device (the program runs silent unless a test gives it one), no OpenGL
// and no message box shown. A test reaches each part directly; the parts' own switches make
// calls fail. The mouse is fed by the test: it does not observe the
// scripted events unless the test joins it to the translator.
#pragma once
#include <memory>

#include "os/Backend.h"
#include "os/EventTranslator.h"
#include "os/headless/HeadlessDisplay.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/HeadlessWindow.h"
#include "os/headless/ScriptedEventSource.h"

namespace os::headless {

class HeadlessBackend {
public:
    // frames: the sizes the display offers and sets.
    explicit HeadlessBackend(FrameSizes frames);
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // The contract over these parts.
    const Backend& Contract() const { return contract_; }

    HeadlessWindow window;
    ScriptedEventSource events;
    EventTranslator translator{events};
    HeadlessMouse mouse;
    HeadlessDisplay display;

private:
    Backend contract_;
};

// OpenGL calls that make no context: the headless window has none.
GlContextCalls HeadlessGlContextCalls();

} // namespace os::headless

namespace os {

std::unique_ptr<headless::HeadlessBackend> CreateHeadlessBackend(FrameSizes frames);

} // namespace os
