// The program's files where the environment puts them: the settings file,
// the single-instance lock and the drives' folders, each by its own
// variable, else the user's XDG folders, else the home's defaults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "os/InstanceLock.h"
#include "os/Path.h"
#include "os/RegistryFile.h"
#include "support/SavedGlobal.h"

namespace {

// Each case sets only some variables, and the expected paths show the precedence: the program's
// own variable first, then the XDG one, then a default under HOME.
TEST(DefaultPaths, FollowTheEnvironmentWithTheProgramsNames) {
    const char* const names[] = {"HOME",   "ZOR_CONFIG_DIR", "XDG_CONFIG_HOME", "ZOR_LOCK_DIR", "XDG_RUNTIME_DIR",
                                 "TMPDIR", "ZOR_DRIVE_C",    "ZOR_DRIVE_D",     "XDG_DATA_HOME"};
    std::vector<std::unique_ptr<SavedEnv>> saved;
    // Every variable the cases touch is held before any is changed.
    for (const char* name : names) saved.push_back(std::make_unique<SavedEnv>(name));
    // Without a lock or runtime directory, the lock goes in a per-user folder named by effective
    // uid; for uid 1000 that is /tmp/ZOR-1000/ZOR.lock.
    const std::string own = "/ZOR-" + std::to_string(::geteuid());
    struct Case {
        std::vector<std::pair<const char*, const char*>> set; // every other one unset
        std::string settings, lock, driveC, driveD;
    };
    // In the second case TMPDIR is ignored because XDG_RUNTIME_DIR is set. In the last case
    // ZOR_DRIVE_C moves only drive C, so D still follows XDG_DATA_HOME.
    const Case cases[] = {
            {{{"HOME", "/home/u"}},
             "/home/u/.config/zor/registry.reg",
             "/tmp" + own + "/ZOR.lock",
             "/home/u/.local/share/zor/drive_c/",
             "/home/u/.local/share/zor/drive_d/"},
            {{{"HOME", "/home/u"},
              {"XDG_CONFIG_HOME", "/x/config"},
              {"XDG_RUNTIME_DIR", "/run/u"},
              {"TMPDIR", "/t"},
              {"XDG_DATA_HOME", "/x/data"}},
             "/x/config/zor/registry.reg",
             "/run/u/ZOR.lock",
             "/x/data/zor/drive_c/",
             "/x/data/zor/drive_d/"},
            {{{"HOME", "/home/u"}, {"TMPDIR", "/t"}},
             "/home/u/.config/zor/registry.reg",
             "/t" + own + "/ZOR.lock",
             "/home/u/.local/share/zor/drive_c/",
             "/home/u/.local/share/zor/drive_d/"},
            {{{"HOME", "/home/u"},
              {"ZOR_CONFIG_DIR", "/z/conf"},
              {"XDG_CONFIG_HOME", "/x/config"},
              {"ZOR_LOCK_DIR", "/z/lock"},
              {"XDG_RUNTIME_DIR", "/run/u"},
              {"ZOR_DRIVE_C", "/z/c"},
              {"XDG_DATA_HOME", "/x/data"}},
             "/z/conf/registry.reg",
             "/z/lock/ZOR.lock",
             "/z/c/",
             "/x/data/zor/drive_d/"},
    };
    for (const Case& c : cases) {
        // Every variable is cleared first so that a case sees only the ones it sets itself.
        for (const char* name : names) unsetenv(name);
        for (const auto& [name, value] : c.set) setenv(name, value, 1);
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(os::RegistryFile::DefaultPath(), c.settings);
        EXPECT_EQ(os::InstanceLock::DefaultPath(), c.lock);
        EXPECT_EQ(os::DriveRoot('C'), c.driveC);
        // A lowercase letter is expected to give the same drive_d folder as an uppercase one.
        EXPECT_EQ(os::DriveRoot('d'), c.driveD);
    }
}

} // namespace
