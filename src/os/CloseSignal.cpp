#include "os/CloseSignal.h"

#include <csignal>

namespace os {
namespace {

volatile std::sig_atomic_t gCloseSignal = 0;
// Set by the first TakeCloseSignal: from then on the message pump turns
// close signals into close messages.
volatile std::sig_atomic_t gListening = 0;

void OnCloseSignal(int signal) {
    // Before the pump listens (the start, which may be blocked in a call)
    // or when the last request was never taken (the program hangs), the
    // request ends the process as the default action would.
    if (!gListening || gCloseSignal) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        std::raise(signal);
        return;
    }
    gCloseSignal = 1;
}

void SetAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal the program was started from went away: a close too,
    // so the settings and the report are kept whole.
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

void InstallCloseSignalHandlers() {
    gListening = 0;
    gCloseSignal = 0;
    SetAction(OnCloseSignal);
}

void RemoveCloseSignalHandlers() { SetAction(SIG_DFL); }

bool TakeCloseSignal() {
    gListening = 1;
    if (!gCloseSignal) return false;
    gCloseSignal = 0;
    return true;
}

CloseSignalWatch::CloseSignalWatch() : wasListening_(gListening) { gListening = 1; }

// A request held for the pump stays held: the next TakeCloseSignal has it.
CloseSignalWatch::~CloseSignalWatch() { gListening = wasListening_ || gCloseSignal; }

bool CloseSignalWatch::Arrived() const { return gCloseSignal != 0; }

} // namespace os
