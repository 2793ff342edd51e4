#include "os/x11/ErrorHandler.h"

#include <unistd.h>

namespace os::x11 {

namespace {

// The display library calls the handlers with no context of ours.
ErrorRule gRule;
// Where an error the rule does not pass over goes: the handler found when
// the rule's handler was set (the library's own ends the process).
XErrorHandler gBefore = nullptr;

int OnError(::Display* display, XErrorEvent* error) {
    if (gRule.PassOver(display, error->resourceid, error->error_code)) return 0;
    return gBefore ? gBefore(display, error) : 0;
}

int OnConnectionLost(::Display*) {
    static const char kLine[] = "The connection to the X server is lost: the program ends.\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(1);
}

} // namespace

ErrorRule& Errors() { return gRule; }

void InstallWatchHandlers() {
    const XErrorHandler found = XSetErrorHandler(OnError);
    if (found != OnError) gBefore = found;
    XSetIOErrorHandler(OnConnectionLost);
}

ErrorTrap::ErrorTrap(::Display* display) : display_(display) {
    XSync(display_, False);
    found_ = XSetErrorHandler(OnError);
    before_ = gBefore;
    if (found_ != OnError) gBefore = found_;
    gRule.Trap(display_);
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    gRule.Untrap(display_);
    // Set for the trap alone: the handler found comes back.
    if (found_ != OnError) XSetErrorHandler(found_);
    gBefore = before_;
}

} // namespace os::x11
