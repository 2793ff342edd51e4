// The program's entry: joins argv into the Windows-style command line the
// engine expects, puts the SDL window and event source under it, and runs
// WinMain.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "os/CloseSignal.h"
#include "os/EventTranslator.h"
#include "os/sdl/SdlAudio.h"
#include "os/sdl/SdlEventSource.h"
#include "os/sdl/SdlMouse.h"
#include "os/sdl/SdlWindow.h"
#include "join/JoinSubsystems.h"
#include "platform/AudioSetUp.h"
#include "platform/Game.h"
#include "platform/InputDevices.h"
#include "platform/MainWindow.h"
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
    size_t argumentOffset = 0;
    const std::string line = JoinCommandLine(ExecutablePath(argc > 0 ? argv[0] : nullptr), argc, argv, &argumentOffset);
    SetProcessCommandLine(line, argumentOffset);
    JoinSubsystems();

    // Video stays up, and the GL library loaded, to the end of the process:
    // the GL driver loses memory each time it is unloaded. Without video the
    // window creation fails and says why.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    os::SdlAudio audio;
    UseAudioDevice(&audio);
    os::SdlWindow window;
    os::SdlEventSource events;
    os::EventTranslator translator(events);
    UsePlatformWindow(&window, &translator);
    // The mouse sees every event before it is translated.
    os::SdlMouse mouse;
    translator.SetEventObserver([&mouse](const SDL_Event& event) { mouse.Observe(event); });
    UseMouseDevice(&mouse);
    SetPointerHost(&gGamePointerHost);
    UseDisplayFactory(MakeSdlMainWindowDisplay);
    os::InstallCloseSignalHandlers();

    const int result = WinMain(nullptr, nullptr, GetArgumentText(), 0);

    SetPointerHost(nullptr);
    UseMouseDevice(nullptr);
    translator.SetEventObserver(nullptr);
    UsePlatformWindow(nullptr, nullptr);
    UseDisplayFactory(nullptr);
    os::RemoveCloseSignalHandlers();
    ReleaseAudio();
    return ProcessExitCode(result);
}
