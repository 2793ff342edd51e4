/*
 * Keeps one backend copy, idle until the first install; each install copies one in and repoints
 * gMainWindow and gEventTranslator at its window and translator.
 */
#include "platform/InstalledBackend.h"

#include "platform/MainWindow.h"

namespace {

os::Backend& Installed() {
    static os::Backend backend = os::IdleBackend();
    return backend;
}

} // namespace

void InstallBackend(const os::Backend& backend) {
    Installed() = backend;
    gMainWindow = backend.window;
    gEventTranslator = backend.translator;
}

void RemoveBackend() { InstallBackend(os::IdleBackend()); }

const os::Backend& InstalledBackend() { return Installed(); }

void ForgetInstalledAudio() { Installed().audio = nullptr; }
