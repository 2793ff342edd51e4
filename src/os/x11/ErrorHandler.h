// The program's X error handlers, set in this one place.
// Errors go by one rule (ErrorRule); a lost connection ends the process.
// Only the files of os/x11 include it: its types are Xlib's.
#pragma once
#include <X11/Xlib.h>

#include "os/x11/ErrorRule.h"

namespace os::x11 {

// The rule the handler keeps; the watch tells it of the program's window.
ErrorRule& Errors();

// For the rest of the process: errors go by the rule.
// A lost connection ends the process at once: exit code 1, a line on stderr.
void InstallWatchHandlers();

// While it lives, every error on the connection is passed over.
// So a request on a window another client may have destroyed ends nothing.
// The errors of earlier requests are handled before it begins.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    ::Display* display_;
    // The handler it found, and the one the rule's handler went on to then.
    XErrorHandler found_;
    XErrorHandler before_;
};

} // namespace os::x11
