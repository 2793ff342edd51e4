#include "platform/Startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "core/Report.h"
#include "core/SearchPaths.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "core/UiText.h"
#include "os/Clock.h"
#include "os/Cp1250.h"
#include "os/InstanceLock.h"
#include "os/MessageBox.h"
#include "os/Path.h"
#include "platform/CdPlayer.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/RendererChoice.h"

char gBmpSetPath[kDataPathSize];
char gWavSetPath[kDataPathSize];
char gKelDir[kDataPathSize];
char gRendererDir[kDataPathSize];
char gBspDir[kDataPathSize];

int gArgc = 0;
char* gArgv[kMaxArgs] = {};
char* gCommandLine = nullptr;
void* gInstance = nullptr;

namespace {

constexpr const char* kTitle = setting::kProgram;

std::vector<char> gProcessLine(1, '\0');
// The line as main joined it, before WinMain upper-cases its arguments.
std::string gGivenLine;
size_t gArgumentOffset = 0;
bool gSecondInstance = false;
// The single-instance lock of the run, and whether this process holds it
// (or runs on without one that could not be made).
os::InstanceLock gInstanceLock;
bool gLockTaken = false;

bool IsCommandSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void UpperCaseAscii(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

struct DataPathRow {
    char* path;
    const char* fixed;
    const char* label;
};

const DataPathRow kDataPaths[] = {
        {gBmpSetPath, "data\\P_GAME.BMB", "BMP Meta Set File : %s"},
        {gWavSetPath, "data\\W_GAME.BMB", "WAV Meta Set File : %s"},
        {gKelDir, "data\\", "KEL Meta Set File : %s"},
        {gRendererDir, "renderer\\", "Renderer Dir      : %s"},
        {gBspDir, "bsp\\", "BSP Dir           : %s"},
};

// "Path"/"ZORDataDir": when set, the data directory; empty: the program's.
std::string ReadDataDirSetting() {
    char dataDir[Settings::kValueSize];
    gSettings.ReadString(setting::kDataDir, dataDir, "");
    return dataDir;
}

// The one place the data directory is formed, as the engine writes it: the
// stored one, given the backslash it lacks at its end, else the program's
// directory. Empty when the program path names no directory: the data
// paths are then the bare fixed parts, below the current directory.
std::string DataDirectory(const std::string& setting, const char* commandLine) {
    if (!setting.empty()) return os::IsSeparator(setting.back()) ? setting : setting + '\\';
    const char* line = commandLine ? commandLine : "";
    // The directory is a part of the command line: it always fits.
    std::vector<char> programDir(std::strlen(line) + 1);
    return MakeProgramPath(programDir.data(), programDir.size(), "", line) ? programDir.data() : "";
}

void MakeDataPaths(const std::string& dataDir) {
    for (const DataPathRow& row : kDataPaths) {
        const int length = std::snprintf(row.path, kDataPathSize, "%s%s", dataDir.c_str(), row.fixed);
        if (length < 0 || static_cast<size_t>(length) >= kDataPathSize) {
            // Refused rather than cut into another name: the path is missing.
            Report("Data path %s%s is too long", dataDir.c_str(), row.fixed);
            row.path[0] = '\0';
        }
    }
}

constexpr const char* kDataDirMacro = "$(zor)";

// Unless a "-def" gives it, "$(zor)" of the default search paths
// ("$(zor)/data/", "$(zor)/model/", ...) is the data directory the program
// finds its graphics in, so the level's texture file and the models are
// found beside the program from whatever directory it was started in.
void DefineDataDirMacro(const std::string& dataDir) {
    if (gPathMacros.Defines(kDataDirMacro)) return;
    std::string dir = dataDir.empty() ? "." : dataDir;
    // The lists put their own separator after the macro.
    if (os::IsSeparator(dir.back())) dir.pop_back();
    gPathMacros.Define(kDataDirMacro, dir.c_str());
}

void PrintUsage(const char* program) {
    std::printf(
            "%s\n\nUsage:\n %s [-h][-help][-?][-kel path][-bsp path][bsp_file]\n\n"
            "-h,-help,-?        this help\n"
            "-kel path          path for kel files\n"
            "-bsp path          directory where bsp files are\n"
            "bsp_file           name of file that should be loaded\n\n\n",
            cp1250::ToUtf8(gUsageTitle).c_str(), program ? program : "");
    std::fflush(stdout);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

void OnOutOfMemory() { FatalOutOfMemory(); }

} // namespace

void SetProcessCommandLine(const std::string& line, size_t argumentOffset) {
    gGivenLine = line;
    gProcessLine.assign(line.begin(), line.end());
    gProcessLine.push_back('\0');
    gArgumentOffset = std::min(argumentOffset, line.size());
}

char* GetProcessCommandLine() { return gProcessLine.data(); }
char* GetArgumentText() { return gProcessLine.data() + gArgumentOffset; }

std::string JoinCommandLine(const std::string& program, int argc, const char* const* argv, size_t* argumentOffset) {
    auto quoted = [](const std::string& text, bool always) {
        std::string clean;
        bool dropped = false;
        for (char c : text) {
            if (c == '"')
                dropped = true;
            else
                clean += c;
        }
        if (dropped) std::fprintf(stderr, "zor: a double quote in the argument \"%s\" was dropped\n", clean.c_str());
        const bool quote = always || clean.empty() || std::any_of(clean.begin(), clean.end(), IsCommandSpace);
        return quote ? "\"" + clean + "\"" : clean;
    };
    std::string line = quoted(program, true);
    line += ' ';
    if (argumentOffset) *argumentOffset = line.size();
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += quoted(argv[i] ? argv[i] : "", false);
    }
    return line;
}

bool TakeInstanceLock() {
    if (gLockTaken) return true;
    const os::InstanceLock::Result locked = gInstanceLock.Acquire();
    if (locked == os::InstanceLock::Result::HeldByAnother) {
        // The report and the settings belong to the running one; without
        // this line a start that stops would show nothing at all.
        std::fprintf(stderr, "zor: another run of the program holds %s: this start stops\n",
                     os::InstanceLock::DefaultPath().c_str());
        gSecondInstance = true;
        return false;
    }
    gSecondInstance = false;
    gLockTaken = true;
    if (locked == os::InstanceLock::Result::Failed)
        Report("Single-instance lock not available (%s), running on", gInstanceLock.Error().c_str());
    return true;
}

int WinMain(void* instance, void* previous, char* argumentText, int showCommand) {
    if (!TakeInstanceLock()) return 0;
    UpperCaseAscii(argumentText);
    if (std::strstr(argumentText, "F3BM")) {
        gGame.forceThreeBuffers = 1;
        Report("Forcing 3Buffer Mode.");
    } else if (std::strstr(argumentText, "F2BM")) {
        gGame.forceTwoBuffers = 1;
        Report("Forcing 2Buffer Mode.");
    }
    if (std::strstr(argumentText, "FSBM")) {
        gGame.forceSoftBuffer = 1;
        Report("Forcing SoftBuffer Mode.");
    } else if (std::strstr(argumentText, "FNSBM")) {
        gGame.forceNoSoftBuffer = 1;
        Report("Forcing None SoftBuffer Mode.");
    }
    const int result = AppMain(instance, previous, argumentText, showCommand);
    gInstanceLock.Release();
    gLockTaken = false;
    return result;
}

int AppMain(void* instance, void*, char* argumentText, int showCommand) {
    const char* commandLine = GetProcessCommandLine();
    // The options are found without regard to case; their values (the
    // search paths' directories, the "-def" macros) keep the case they were
    // given, so the search uses them, and its box shows them, as written.
    SplitCommandLine(gGivenLine.c_str(), &gArgc, gArgv);
    // Arguments longer than the data model's 199 characters are cut.
    CutLongArguments(gArgv, kArgumentSize);
    std::vector<char*> owned(gArgv, gArgv + gArgc);
    auto freeArguments = [&owned] {
        for (char* argument : owned) delete[] argument;
        std::fill(std::begin(gArgv), std::end(gArgv), nullptr);
        gArgc = 0;
    };

    gCdPlayer.runFromCd = 0; // no drive is a CD-ROM drive here
    gSettings.SetNames(setting::kCompany, setting::kProgram);
    InitSearchPaths(&gArgc, gArgv);
    const std::string dataDir = DataDirectory(ReadDataDirSetting(), commandLine);
    DefineDataDirMacro(dataDir);
    if (gPlatformServices.scanModelDirectories) gPlatformServices.scanModelDirectories();

    if (RemoveOption(gArgv, &gArgc, "-h") || RemoveOption(gArgv, &gArgc, "-help") ||
        RemoveOption(gArgv, &gArgc, "-?")) {
        PrintUsage(gArgv[0]);
        freeArguments();
        return 1;
    }

    gCommandLine = argumentText;
    MakeDataPaths(dataDir);
    std::srand(os::Clock::TimeGetTime());
    std::set_new_handler(OnOutOfMemory);

    Report("%s", gReportTitle);
    Report("*******************************************************");
    for (const DataPathRow& row : kDataPaths) Report(row.label, row.path);
    FindBspFiles(gBspDir);

    gInstance = instance;
    if (!RegisterMainWindowClass(instance)) {
        os::ShowMessageBox(InstalledBackend().showBox, nullptr, kTitle, "Main window class initialization error",
                           os::BoxKind::Information);
        freeArguments();
        return 0;
    }
    if (!CreateMainWindow(instance, showCommand)) {
        os::ShowMessageBox(InstalledBackend().showBox, nullptr, kTitle, "Main window initialization error",
                           os::BoxKind::Information);
        freeArguments();
        return 0;
    }

    OfferOpenGlRenderer();
    if (gGame.Init()) gGame.RunMainLoop();
    // Also after a failed Init, so nothing is left for the destructor to
    // release at static destruction, when other globals are gone.
    gGame.Shutdown();

    // The stop's box stands over the window where it stands as a window: a
    // full screen left from the display that failed is given back first
    // (in a kiosk the program's own cover would hide the window's place).
    if (gStatus.IsError() && gMainWindow) gMainWindow->SetFullscreenDesktop(false);
    if (gStatus.IsError()) {
        // Without the graphics metaset every display mode fails after it.
        if (gGame.graphicsSetFailure) gStatus.SetCode(gGame.graphicsSetFailure);
        // A stop the graphics file caused (missing, or damaged in its header
        // or in a set) names the file.
        std::string text = gStatus.GetMessage();
        if (gGame.graphicsSetFailure || (gGame.graphicsPartFailure && gGame.graphicsPartFailure == gStatus.GetCode()))
            text += "\n" + os::ResolvePath(gBmpSetPath);
        ShowMessageBox(text.c_str(), kBoxIconHand);
    }
    if (gMainWindow) {
        gMainWindow->ShowCursor(true);
        gMainWindow->Destroy();
    }
    freeArguments();
    return 1;
}

int ProcessExitCode(int winMainResult) {
    if (gSecondInstance) return 0;
    if (winMainResult == 0) return 1;
    return gStatus.IsError() ? 1 : 0;
}

void FindBspFiles(const char* directory) {
    Report("Searching BSP files ...");
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    const fs::path dir = os::ResolvePath(directory);
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
        if (extension == ".bsp") names.push_back(name);
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    for (const std::string& name : names) {
        if (name.size() >= BspFileName::kSize) {
            Report("BSP file name too long, not listed: %s", name.c_str());
            continue;
        }
        auto* entry = new BspFileName{};
        std::memcpy(entry->name, name.c_str(), name.size() + 1);
        gBspFiles.Append(entry);
        const size_t dot = name.rfind('.');
        Report("BSP File : %s.%s", name.substr(0, dot).c_str(), name.substr(dot + 1).c_str());
    }
}

int RegisterMainWindowClass(void*) {
    // One window, no class to register: only the window must be made.
    return 1;
}

namespace {

// Makes the main window to the spec; the event translator follows it.
int MakeMainWindow(const os::WindowSpec& spec) {
    if (!gMainWindow->Create(spec)) {
        Report("%s", gMainWindow->LastError().c_str());
        return 0;
    }
    if (gEventTranslator) gEventTranslator->SetWindowId(gMainWindow->Id());
    return 1;
}

} // namespace

int CreateMainWindow(void*, int) {
    if (!gMainWindow) return 0;
    os::WindowSpec spec = FirstFrameWindowSpec();
    spec.title = kTitle;
    return MakeMainWindow(spec);
}

int RecreateMainWindow(bool opengl) {
    if (!gMainWindow) return 0;
    if (gMainWindow->IsOpen() && gMainWindow->IsOpenGL() == opengl) return 1;
    const os::WindowRect client = gMainWindow->ClientRect();
    os::WindowSpec spec = FirstFrameWindowSpec();
    spec.title = kTitle;
    if (client.right > client.left && client.bottom > client.top) {
        spec.x = client.left;
        spec.y = client.top;
        spec.width = client.right - client.left;
        spec.height = client.bottom - client.top;
    }
    spec.opengl = opengl;
    return MakeMainWindow(spec);
}

int ShowMessageBox(const char* text, uint32_t flags) { return ShowCaptionedMessageBox(kTitle, text, flags); }

int ShowCaptionedMessageBox(const char* caption, const char* text, uint32_t flags) {
    if (gMainWindow) gMainWindow->ShowCursor(true);
    const os::BoxKind kind = (flags & kBoxIconHand) ? os::BoxKind::Error : os::BoxKind::Information;
    const int answer = os::ShowMessageBox(InstalledBackend().showBox, gMainWindow, caption, text, kind);
    if (gEventTranslator) gEventTranslator->DropKeyInput();
    if (gMainWindow) gMainWindow->ShowCursor(false);
    return answer;
}

void FatalOutOfMemory() {
    static volatile bool entered = false;
    if (entered) std::_Exit(255); // out of memory again on the way out
    entered = true;
    gStatus.SetCode(ST_OUT_OF_MEMORY);
    // Leaving full screen first, so the box can be seen.
    gGame.Shutdown();
    std::fflush(nullptr);
    ShowMessageBox(gStatus.GetMessage(), kBoxIconHand);
    std::_Exit(255);
}

void ResetStartupState() {
    gBspFiles.Clear();
    for (const DataPathRow& row : kDataPaths) row.path[0] = '\0';
    gCommandLine = nullptr;
    gInstanceLock.Release();
    gLockTaken = false;
    gSecondInstance = false;
    gStatus.SetCode(ST_OK);
    gGame.quitRequested = 0;
    gGame.shutDown = 0;
    gGame.initEntered = 0;
    gGame.windowed = 0;
    gAppActive = 1;
    std::set_new_handler(nullptr);
}
