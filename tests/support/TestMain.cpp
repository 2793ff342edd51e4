// The main of every test executable. Tests run without a display or a sound
// card, so SDL is pointed at its headless drivers unless the caller chose.
// And no test may touch the user's own files: before any test runs, every
// place the program or a library could write below the user's home
// (settings, drive C, the instance lock, the XDG folders, HOME itself) is
// pointed at a fresh folder of this process's own, whatever the environment
// said. Children (death tests, programs a test starts) inherit it; the
// folder goes when the tests end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

// A variable that names a place to write, and its folder below the root.
struct PrivatePlace {
    const char* variable;
    const char* folder;
};

constexpr PrivatePlace kPrivatePlaces[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"ZOR_CONFIG_DIR", "zor_config"},
        {"ZOR_DRIVE_C", "drive_c"},
        {"ZOR_LOCK_DIR", "lock"},
};

// The other drive letters may name folders of the user's: without them a
// drive falls back to below XDG_DATA_HOME, which is private.
void ForgetDriveMappings() {
    static const char kPrefix[] = "ZOR_DRIVE_";
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, kPrefix, sizeof kPrefix - 1) != 0) continue;
        const char* equals = std::strchr(*entry, '=');
        if (equals) names.emplace_back(*entry, static_cast<size_t>(equals - *entry));
    }
    for (const std::string& name : names) unsetenv(name.c_str());
}

// Makes the private folder and points every place at it; its path.
std::string UsePrivatePlaces() {
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    std::string root = (tmp / "zor-test-home-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("test main: cannot make a private folder for the tests");
        std::exit(2);
    }
    ForgetDriveMappings();
    // No runtime folder: the program keeps its lock in ZOR_LOCK_DIR, and a
    // private runtime folder changed how the video libraries start: under
    // the leak checker their threads then broke the check at exit.
    unsetenv("XDG_RUNTIME_DIR");
    for (const PrivatePlace& place : kPrivatePlaces) {
        const std::string dir = root + "/" + place.folder;
        if (mkdir(dir.c_str(), 0700) != 0) {
            std::perror(dir.c_str());
            std::exit(2);
        }
        setenv(place.variable, dir.c_str(), 1);
    }
    return root;
}

// A death test run again in a fresh process keeps the folder its parent
// chose (the environment it was started with).
bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "gtest_internal_run_death_test")) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const pid_t owner = getpid();
    const std::string privateRoot = IsDeathTestChild(argc, argv) ? std::string() : UsePrivatePlaces();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ZOR_TEST_BUILD_DIR", ZOR_TEST_BUILD_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A forked child that comes back here leaves its parent's folder alone.
    if (!privateRoot.empty() && getpid() == owner) {
        std::error_code ec;
        std::filesystem::permissions(privateRoot, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
        std::filesystem::remove_all(privateRoot, ec);
    }
    return result;
}
