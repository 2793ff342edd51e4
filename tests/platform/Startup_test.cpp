#include "support/HeadlessPlatform.h"

#include <SDL2/SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/SearchPaths.h"
#include "gfx2d/MetasetFormat.h"
#include "os/InstanceLock.h"
#include "os/headless/SyntheticEvents.h"
#include "os/sdl/SdlBackend.h"
#include "support/DemoData.h"
#include "support/StartScreenDouble.h"
#include "support/Needs.h"

namespace {

class Startup : public HeadlessPlatform {
protected:
    // The temporary start screen is ended by an Escape that arrives once it runs.
    void PushLateEscape() {
        SDL_Event down = os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true);
        source.Push(down, 100);
    }
};

TEST_F(Startup, HelpPrintsTheUsageAndStopsWithoutAWindow) {
    for (const char* option : {"-h", "-help", "-?"}) {
        SCOPED_TRACE(option);
        testing::internal::CaptureStdout();
        const int result = RunProgram(option);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ProcessExitCode(result), 0);
        EXPECT_NE(out.find("\nUsage:\n " + temp.path() + "/zor [-h][-help][-?][-kel path][-bsp path][bsp_file]\n"),
                  std::string::npos);
        EXPECT_NE(out.find("-bsp path          directory where bsp files are\n"), std::string::npos);
        EXPECT_EQ(window.createCount, 0);
        ResetStartupState();
    }
}

TEST_F(Startup, ReportStartsWithBannerDataPathsAndLevelFiles) {
    const std::string prog = temp / "prog";
    WriteGraphicsMetaset(prog + "/data");
    temp.Write("prog/bsp/Beta.bsp", "x");
    temp.Write("prog/bsp/alpha.BSP", "x");
    temp.Write("prog/bsp/notes.txt", "x");
    std::filesystem::create_directories(prog + "/bsp/dir.bsp");
    PushLateEscape();
    const int result = RunProgram("", prog);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ProcessExitCode(result), 0);
    const std::string expected =
            "ZOR Presentation Engine Raport\n"
            "*******************************************************\n"
            "BMP Meta Set File : " +
            prog +
            "/data\\P_GAME.BMB\n"
            "WAV Meta Set File : " +
            prog +
            "/data\\W_GAME.BMB\n"
            "KEL Meta Set File : " +
            prog +
            "/data\\\n"
            "Renderer Dir      : " +
            prog +
            "/renderer\\\n"
            "BSP Dir           : " +
            prog +
            "/bsp\\\n"
            "Searching BSP files ...\n"
            "BSP File : alpha.BSP\n"
            "BSP File : Beta.bsp\n"
            "Game initialization...\n";
    EXPECT_EQ(ReportText().substr(0, expected.size()), expected);
    ASSERT_EQ(gBspFiles.Count(), 2u);
    EXPECT_STREQ(gBspFiles[0]->name, "alpha.BSP");
    EXPECT_EQ(window.createCount, 1);
    EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
}

// "$(zor)" of the default search paths is the data directory the program
// finds its graphics in (its own directory, or "Path"/"ZORDataDir"), unless
// a "-def" gives it; so the texture search path reaches the data beside the
// program from any working directory. The data paths and the macro are
// formed from the one data directory: a stored one that lacks a separator at
// its end is below that directory for both, not glued to its last name.
TEST_F(Startup, TheDataPathsAndTheZorMacroAreBelowOneDataDirectory) {
    const std::string prog = temp / "app";
    const struct {
        const char* what;
        std::string arguments;
        std::string dataDirSetting;
        std::string graphicsAt; // the graphics metaset's data path
        std::string texturesAt; // the second entry of the texture search path
    } cases[] = {
            {"the program's directory", "", "", prog + "/data\\P_GAME.BMB", prog + "/data/"},
            {"a stored data directory", "", temp.path() + "/", temp.path() + "/data\\P_GAME.BMB", temp / "data/"},
            {"a stored one ending with a backslash", "", temp.path() + "\\", temp.path() + "\\data\\P_GAME.BMB",
             temp / "data/"},
            {"a stored one without a separator at its end", "", temp.path(), temp.path() + "\\data\\P_GAME.BMB",
             temp / "data/"},
            // An option is found in any case; its value keeps the case given.
            {"a -def", "-def zor=/opt/elsewhere", "", prog + "/data\\P_GAME.BMB", "/opt/elsewhere/data/"},
            {"a -DEF", "-DEF zor=/opt/Else", "", prog + "/data\\P_GAME.BMB", "/opt/Else/data/"},
            {"a -def without a value", "-def zor=", "", prog + "/data\\P_GAME.BMB", prog + "/data/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        gSettings.WriteString("Path", "ZORDataDir", c.dataDirSetting.c_str());
        PushLateEscape();
        EXPECT_EQ(RunProgram(c.arguments, prog), 1);
        EXPECT_STREQ(gBmpSetPath, c.graphicsAt.c_str());
        gSearchPathIterator.Start(SEARCH_KEL);
        ASSERT_NE(gSearchPathIterator.Next(), nullptr);
        const char* second = gSearchPathIterator.Next();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(std::string(second), c.texturesAt);
        gSearchPathIterator.Reset();
        EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
        ResetStartupState();
        StartScreenDouble::ResetFirstRun();
    }
}

// A windowed start whose display fails for want of the graphics (the full
// screen tried after the window fails too) ends with its box over the
// window where it stands as a window: no full screen is left over it.
TEST_F(Startup, TheStopsBoxFindsTheWindowOutOfFullScreen) {
    std::filesystem::create_directories(temp / "empty/data");
    gSettings.SetNames("Tessaron", "ZOR Presentation");
    gSettings.WriteString("Path", "ZORDataDir", (temp / "empty").c_str());
    gSettings.WriteInt("GameMode", "Game In Window", 1);
    EXPECT_EQ(RunProgram(""), 1);
    const auto boxes = os::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << ReportText();
    EXPECT_NE(boxes[0].text.find("d inicjalizacji grafiki."), std::string::npos) << boxes[0].text;
    EXPECT_GT(window.coverRequests, 0) << ReportText();
    EXPECT_FALSE(window.Spec().fullscreenDesktop);
    ResetStartupState();
}

TEST_F(Startup, ASecondInstanceReturnsAtOnceLeavingTheReportAlone) {
    temp.Write("drive_c/RAPORT_ZOR_PREZ.TXT", "first instance\n");
    os::InstanceLock first;
    ASSERT_EQ(first.Acquire(temp / "ZOR.lock"), os::InstanceLock::Result::Acquired);
    testing::internal::CaptureStderr();
    const int result = RunProgram("LEVEL.BSP");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(ReportText(), "first instance\n");
    EXPECT_EQ(window.createCount, 0);
    // The one sign a person gets that nothing will show: why, on standard error.
    EXPECT_EQ(err, "zor: another run of the program holds " + (temp / "ZOR.lock") + ": this start stops\n");
}

TEST_F(Startup, ALockThatCannotBeMadeLetsTheProgramRun) {
    setenv("ZOR_LOCK_DIR", (temp / "no/such/dir").c_str(), 1);
    PushLateEscape();
    EXPECT_EQ(RunProgram(""), 1);
    EXPECT_EQ(window.createCount, 1);
    EXPECT_NE(ReportText().find("ZOR Presentation Engine Raport"), std::string::npos);
}

// Every box of the program, under its caption, holds the keys pressed while
// it showed: they never reach the screen behind it (a queued Escape would
// leave the level); a key-up and a close still come through.
TEST_F(Startup, KeysPressedWhileABoxShowsDoNotReachTheScreenBehindIt) {
    const struct {
        const char* caption; // null: the program's own box
        const char* title;
    } cases[] = {{nullptr, "ZOR Presentation"}, {"Error", "Error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true));
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, false));
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_TAB, true));
        source.Push(os::headless::QuitEvent());
        if (c.caption) {
            ShowCaptionedMessageBox(c.caption, "text", kBoxPlain);
        } else {
            ShowMessageBox("text", kBoxIconHand);
        }
        const auto boxes = os::TakeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, "text");
        std::vector<os::Msg> seen;
        os::WindowMessage msg;
        while (gEventTranslator->Take(msg)) seen.push_back(msg.id);
        EXPECT_EQ(seen, (std::vector<os::Msg>{os::Msg::KeyUp, os::Msg::Close}));
        gEventTranslator->ClearPendingClose();
    }
}

// A window destroyed under the program (by another client, or by a session
// that ends) ends it as a close does, in the menu and in the level: exit
// code 0, no box, and the settings saved at the end (the mouse speed read
// clamped is written back only then).
TEST_F(Startup, AWindowDestroyedUnderTheProgramEndsItAsACloseDoes) {
    const uint32_t arrivals[] = {0, 1000}; // the menu, the level waiting
    for (const uint32_t arrival : arrivals) {
        SCOPED_TRACE(arrival);
        temp.Write("config/registry.reg",
                   "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Mouse Status]\n"
                   "\"Mouse Speed\"=\"3.5\"\n");
        StartScreenDouble::ResetFirstRun();
        source.Push(os::WindowDestroyedEvent(), arrival);
        const int result = RunProgram("");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ProcessExitCode(result), 0);
        EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
        const std::string settings = temp.Read("config/registry.reg");
        EXPECT_NE(settings.find("\"Mouse Speed\"=\"2.000000\""), std::string::npos) << settings;
        EXPECT_EQ(source.Pending(), 0u);
        ResetStartupState();
    }
}

TEST_F(Startup, UpperCasingKeepsNonAsciiLettersAndFindsTheSwitches) {
    PushLateEscape();
    RunProgram("poziom\xC5\xBC\xC3\xB3\xC5\x82w.bsp xfsbmx");
    ASSERT_NE(gCommandLine, nullptr);
    EXPECT_STREQ(gCommandLine, "POZIOM\xC5\xBC\xC3\xB3\xC5\x82W.BSP XFSBMX");
    EXPECT_EQ(gGame.forceSoftBuffer, 1u);
    EXPECT_EQ(ReportText().rfind("Forcing SoftBuffer Mode.\n", 0), 0u);
    gGame.forceSoftBuffer = 0;
}

TEST_F(Startup, JoinedCommandLineQuotesWhatNeedsItAndDropsDoubleQuotes) {
    const char* argv[] = {"zor", "a b", "", "plain", "say\"hi\""};
    size_t offset = 0;
    const std::string line = JoinCommandLine("/opt/z or/zor", 5, argv, &offset);
    EXPECT_EQ(line, "\"/opt/z or/zor\" \"a b\" \"\" plain sayhi");
    EXPECT_EQ(line.substr(offset), "\"a b\" \"\" plain sayhi");
}

// The real program on the SDL offscreen backend, run in-process and ended
// by an Escape key event pushed into SDL's queue once its screen runs.
TEST_F(Startup, RealProgramOnOffscreenSdlEndsOnEscape) {
    if (!os::StartSdlVideo()) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    const auto sdl = os::CreateSdlBackend();
    // The fixture's mouse, and no audio device, as everywhere in these tests.
    os::Backend program = sdl->Contract();
    program.mouse = &backend->mouse;
    program.audio = nullptr;
    InstallBackend(program);
    os::Clock::UseReal();
    gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
        SDL_Event escape = os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true);
        SDL_PushEvent(&escape);
        return std::make_unique<StartScreenDouble>(r);
    };
    const int result = RunProgram("");
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_GE(gGame.frameCount, 1u);
    InstallBackend(backend->Contract());
}

// In a started program's child: its drive C, lock and settings in temp.
void UseTempPlaces(const TempDir& temp) {
    setenv("ZOR_DRIVE_C", (temp / "drive_c").c_str(), 1);
    setenv("ZOR_LOCK_DIR", temp.path().c_str(), 1);
    setenv("ZOR_CONFIG_DIR", (temp / "config").c_str(), 1);
}

// Starts the built program as a process with the test's directories.
pid_t StartProgram(const std::string& exe, const std::string& cwd, const TempDir& temp) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        UseTempPlaces(temp);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// How long a test waits for the program to get somewhere. Generous: the
// tests check what the program does, not how fast (a busy machine may take
// seconds to start it).
constexpr std::chrono::seconds kProcessPatience{60};

// Waits for the report to reach the menu; false (and the program killed)
// after kProcessPatience.
bool WaitForMenu(const TempDir& temp, pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kProcessPatience;
    do {
        if (temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT").find("Menu initialization ...") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// The exit status, or -1 (and the program killed) after kProcessPatience.
int WaitForExit(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kProcessPatience;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string BuiltProgram() { return BuildFile("zor"); }

// Starts the program exe off screen and without sound, its settings, drive
// C and lock in temp, its standard error kept in temp's "stderr.txt" (where
// the stop's box text goes).
pid_t StartWithStandardErrorKept(const std::string& exe, const TempDir& temp) {
    const pid_t pid = fork();
    if (pid == 0) {
        UseTempPlaces(temp);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int err = open((temp / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// A termination request, an interrupt and the hang-up of the terminal it
// was started from each end the program as a close: exit 0, the report
// whole to its last line.
TEST(StartupProcess, CloseSignalsEndTheProgramCleanly) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir temp;
        const pid_t pid = StartProgram(BuiltProgram(), temp.path(), temp);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForMenu(temp, pid));
        kill(pid, signal);
        EXPECT_EQ(WaitForExit(pid), 0);
        const std::string report = temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT");
        EXPECT_NE(report.find("Game destruction ..."), std::string::npos) << report;
    }
}

// A second start while a run holds the lock stops before it opens the
// display: the X server (a listening socket here) never hears from it.
TEST(StartupProcess, ASecondStartStopsBeforeItOpensTheDisplay) {
    TempDir temp;
    os::InstanceLock first;
    ASSERT_EQ(first.Acquire(temp / "ZOR.lock"), os::InstanceLock::Result::Acquired);
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    int display = -1;
    for (int n = 50; n < 200 && display < 0; ++n) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = htons(static_cast<uint16_t>(6000 + n));
        if (bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) display = n;
    }
    ASSERT_GE(display, 0);
    ASSERT_EQ(listen(server, 4), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        UseTempPlaces(temp);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", ("127.0.0.1:" + std::to_string(display)).c_str(), 1);
        const int err = open((temp / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        const std::string exe = BuiltProgram();
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // A connection is answered by closing it, so a start that opens the
    // display goes on (without one) instead of waiting for the server.
    int connections = 0;
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + kProcessPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const int client = accept(server, nullptr, nullptr);
        if (client >= 0) {
            ++connections;
            close(client);
        }
        int ended = 0;
        if (waitpid(pid, &ended, WNOHANG) == pid) {
            status = WIFEXITED(ended) ? WEXITSTATUS(ended) : 128;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(server);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(temp.Read("stderr.txt"),
              "zor: another run of the program holds " + (temp / "ZOR.lock") + ": this start stops\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "drive_c/RAPORT_ZOR_PREZ.TXT"));
}

TEST(StartupProcess, StartedFromAnotherDirectoryItFindsTheDataBesideIt) {
    TempDir temp;
    const std::string exe = temp / "app/zor";
    std::filesystem::create_directories(temp / "app");
    std::filesystem::copy_file(BuiltProgram(), exe);
    temp.Write("app/bsp/Start.bsp", "x");
    // The menu it opens on needs its pictures: the built demo graphics.
    std::filesystem::create_directories(temp / "app/data");
    std::filesystem::copy_file(std::filesystem::path(BuiltProgram()).parent_path() / "data/P_GAME.BMB",
                               temp / "app/data/P_GAME.BMB");
    std::filesystem::create_directories(temp / "elsewhere");
    const pid_t pid = StartProgram(exe, temp / "elsewhere", temp);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForMenu(temp, pid));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string report = temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT");
    EXPECT_NE(report.find("BSP Dir           : " + temp.path() + "/app/bsp\\\n"), std::string::npos);
    EXPECT_NE(report.find("BSP File : Start.bsp\n"), std::string::npos);
}

// The names a user's settings file holds stay the names the program reads:
// a first run to the menu and out again stores every value it read under
// these sections and names, and no other (the key bindings aside, which
// their own table names). A name spelt otherwise would leave the user's
// value unread and a second one beside it.
TEST(StartupProcess, AFirstRunStoresWhatItReadsUnderTheNamesOfTheUsersFiles) {
    TempDir temp;
    const pid_t pid = StartProgram(BuiltProgram(), temp.path(), temp);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForMenu(temp, pid));
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitForExit(pid), 0);
    const std::string file = temp.Read("config/registry.reg");
    const std::string root = "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\";
    std::set<std::string> stored;
    std::string section;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(root, 0) == 0)
            section = line.substr(root.size(), line.size() - root.size() - 1);
        else if (line.size() > 1 && line[0] == '"' && line.rfind("\"Command ", 0) != 0)
            stored.insert(section + "/" + line.substr(1, line.find('"', 1) - 1));
    }
    const std::set<std::string> expected = {
            "Path/ModelPath",
            "Path/KELPath",
            "Path/BSPPath",
            "Path/LogicPath",
            "Path/DataPath",
            "Path/RecorderPath",
            "Path/ZORDataDir",
            "Path/ScreenShotDir",
            "Renderer Status\\OpenGL/dll",
            "GameMode/Game In Window",
            "GameMode/XPosition",
            "GameMode/YPosition",
            "Mouse Status/Reverse Mouse Buttons",
            "Mouse Status/Mouse Speed",
            "Joystick Status/Play With Joystick",
            "Controls/Reverse Mouse Direction Up/Down",
            "Controls/Use Mouse Control",
            "Sound Status/Sound Volume",
            "Sound Status/Use 3DSound",
            "Sound Status/Play CDAudio Music",
            "CDAudio Status/First CD Track",
            "CDAudio Status/Last CD Track",
            "CDAudio Status/Intro Track",
            "CDAudio Status/Credits Track",
            "MenuMousePosition/XPosition",
            "MenuMousePosition/YPosition",
            "Copyright Status/Hide Tessaron",
    };
    EXPECT_EQ(stored, expected) << file;
}

// Without a usable graphics metaset (missing, damaged, or a FIFO that is
// never waited for) the program ends at once; the message box names the
// file and the report says why.
TEST(StartupProcess, UnusableGraphicsMetasetIsNamedInTheMessage) {
    const struct {
        const char* what;
        void (*make)(const std::string& file);
        const char* box;
    } cases[] = {
            {"missing", [](const std::string&) {}, "Błąd inicjalizacji grafiki."},
            {"damaged",
             [](const std::string& file) {
                 if (FILE* f = std::fopen(file.c_str(), "wb")) {
                     std::fputs(std::string(300, 'x').c_str(), f);
                     std::fclose(f);
                 }
             },
             "Błąd inicjalizacji grafiki."},
            {"fifo", [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
             "Błąd inicjalizacji grafiki."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        const std::string exe = temp / "app/zor";
        std::filesystem::create_directories(temp / "app/data");
        std::filesystem::copy_file(BuiltProgram(), exe);
        c.make(temp / "app/data/P_GAME.BMB");
        const pid_t pid = StartWithStandardErrorKept(exe, temp);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid), 1);
        // The box's text is UTF-8 on stderr.
        const std::string box = temp.Read("stderr.txt");
        EXPECT_NE(box.find(std::string(c.box) + "\n" + temp.path() + "/app/data/P_GAME.BMB"), std::string::npos) << box;
        EXPECT_NE(temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT").find("PixServer initialization error."), std::string::npos);
    }
}

// The program run from the copy exe with its standard error on a pipe
// whose reader is gone (a pager quit early, a launcher's closed pipe), the
// sound driver named: every line it writes there is lost.
pid_t StartWithUnreadStandardError(const std::string& exe, const TempDir& temp, const char* audioDriver) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        UseTempPlaces(temp);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
        dup2(ends[1], 2);
        close(ends[0]);
        close(ends[1]);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[0]);
    close(ends[1]);
    return pid;
}

// A standard error nobody reads ends nothing: the "No sound" line of a
// sound driver that cannot be had is lost and the menu runs, a close ending
// it with 0; the stop's box of a missing graphics file is lost on standard
// error and the program ends with its own 1, not by the signal of the pipe.
TEST(StartupProcess, AStandardErrorNobodyReadsEndsNothing) {
    {
        SCOPED_TRACE("the menu");
        TempDir temp;
        const pid_t pid = StartWithUnreadStandardError(BuiltProgram(), temp, "no-such-driver");
        ASSERT_GT(pid, 0);
        const bool menu = WaitForMenu(temp, pid);
        EXPECT_TRUE(menu) << temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT");
        if (menu) {
            kill(pid, SIGTERM);
            EXPECT_EQ(WaitForExit(pid), 0);
        }
    }
    {
        SCOPED_TRACE("the stop's box");
        TempDir temp;
        const std::string exe = temp / "app/zor";
        std::filesystem::create_directories(temp / "app");
        std::filesystem::copy_file(BuiltProgram(), exe);
        const pid_t pid = StartWithUnreadStandardError(exe, temp, "dummy");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid), 1);
        EXPECT_NE(temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT").find("PixServer initialization error."), std::string::npos);
    }
}

// Every set of every record of the metaset file given its bytes replaced
// by 0xFF: the header and its tables whole, every set refused.
void DamageEverySet(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GE(bytes.size(), metaset::kHeaderSize);
    const metaset::MetasetHeader h = metaset::ReadHeader(bytes.data());
    const uint64_t records = metaset::kHeaderSize + 4ull * h.nameCount + h.nameBlobSize;
    int damaged = 0;
    for (uint32_t r = 0; r < h.recordCount; ++r) {
        ASSERT_LE(records + metaset::kRecordSize * (r + 1ull), bytes.size());
        const metaset::MetasetRecord record = metaset::ReadRecord(&bytes[records + metaset::kRecordSize * r]);
        for (uint32_t i = 0; i < h.setCount; ++i) {
            const uint64_t at = record.setRecordsOffset + uint64_t(metaset::kSetRecordSize) * i;
            ASSERT_LE(at + metaset::kSetRecordSize, bytes.size());
            const metaset::SetRecord set = metaset::ReadSetRecord(&bytes[at]);
            ASSERT_LE(uint64_t(set.dataOffset) + set.storedSize, bytes.size());
            std::fill_n(bytes.begin() + set.dataOffset, set.storedSize, uint8_t(0xFF));
            ++damaged;
        }
    }
    ASSERT_GT(damaged, 0);
    std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A graphics file damaged inside its sets, its header whole: the menu's
// sets are refused, and the stop's box names the file as a damaged header
// does.
TEST(StartupProcess, AGraphicsFileDamagedInASetIsNamedInTheMessage) {
    TempDir temp;
    const std::string exe = temp / "app/zor";
    std::filesystem::create_directories(temp / "app/data");
    std::filesystem::copy_file(BuiltProgram(), exe);
    std::filesystem::copy_file(BuildFile("data/P_GAME.BMB"), temp / "app/data/P_GAME.BMB");
    DamageEverySet(temp / "app/data/P_GAME.BMB");
    const pid_t pid = StartWithStandardErrorKept(exe, temp);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1);
    const std::string report = temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT");
    EXPECT_NE(report.find("refused"), std::string::npos) << report;
    // The box's text is UTF-8 on stderr.
    const std::string box = temp.Read("stderr.txt");
    EXPECT_NE(box.find("Błąd inicjalizacji grafiki.\n" + temp.path() + "/app/data/P_GAME.BMB"), std::string::npos)
            << box;
}

} // namespace
