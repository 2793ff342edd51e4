// SIGINT, SIGTERM and SIGHUP as close requests: the handler sets a flag,
// which the event translator turns into a close message. Before the translator
// first asks (a start that may be blocked) and while a request is still untaken
// (a program that hangs), a close signal ends the process at once.
#pragma once

namespace os {

void InstallCloseSignalHandlers();
void RemoveCloseSignalHandlers(); // back to the default actions
// True once for every time a close signal arrived since the last call; the
// first call starts the listening.
bool TakeCloseSignal();

// While a modal box shows, a close signal must end the box, not the
// process: a held request, seen without being taken (the pump takes it
// after the box), even before the pump first listened.
class CloseSignalWatch {
public:
    CloseSignalWatch();
    ~CloseSignalWatch();
    CloseSignalWatch(const CloseSignalWatch&) = delete;
    CloseSignalWatch& operator=(const CloseSignalWatch&) = delete;
    // A close signal arrived and is not taken yet.
    bool Arrived() const;

private:
    int wasListening_;
};

} // namespace os
