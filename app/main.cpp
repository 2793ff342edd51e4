// The program's entry: joins argv into the Windows-style command line the
// engine expects, installs the SDL backend under it, and runs WinMain.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>

#include "join/JoinSubsystems.h"
#include "os/CloseSignal.h"
#include "os/sdl/SdlBackend.h"
#include "platform/AudioSetUp.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/Startup.h"
#include "widgets/GamePointerHost.h"

namespace {

std::string ExecutablePath(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return argv0 ? argv0 : "zor";
    return std::string(buffer, static_cast<size_t>(length));
}

} // namespace

int main(int argc, char** argv) {
    // A standard error nobody reads (a pager quit early, a launcher's pipe
    // closed) must not end the program: a line that cannot be delivered is
    // dropped, and the run goes on to its boxes and its own exit status.
    std::signal(SIGPIPE, SIG_IGN);
    size_t argumentOffset = 0;
    const std::string line = JoinCommandLine(ExecutablePath(argc > 0 ? argv[0] : nullptr), argc, argv, &argumentOffset);
    SetProcessCommandLine(line, argumentOffset);
    JoinSubsystems();
    // A second start stops before the display is opened or the OpenGL
    // library is loaded, which take seconds.
    if (!TakeInstanceLock()) return ProcessExitCode(0);

    // SDL's video comes up here and stays, with the GL library, to the end
    // of the process; the backend outlives the audio outputs made over it.
    const std::unique_ptr<os::SdlBackend> backend = os::CreateSdlBackend();
    InstallBackend(backend->Contract());
    SetPointerHost(&gGamePointerHost);
    os::InstallCloseSignalHandlers();

    const int result = WinMain(nullptr, nullptr, GetArgumentText(), 0);

    SetPointerHost(nullptr);
    RemoveBackend();
    os::RemoveCloseSignalHandlers();
    ReleaseAudio();
    return ProcessExitCode(result);
}
