#include "os/Path.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "os/RegistryFile.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {

// Opens path in mode, which must be refused: the error the open left. A
// file opened anyway is written to, so that what it reaches shows.
int RefusedOpen(const std::filesystem::path& path, const char* mode) {
    errno = 0;
    FILE* f = os::OpenFile(path, mode);
    const int err = errno;
    EXPECT_EQ(f, nullptr);
    if (f) {
        std::fputs("lost", f);
        std::fclose(f);
    }
    return err;
}

} // namespace

TEST(Path, ResolvesBackslashesAndCase) {
    TempDir dir;
    dir.Write("Data/Kel.KEL", "x");
    dir.Write("bsp/PREZ.bsp", "y");
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
            {dir / "data\\kel.kel", dir / "Data/Kel.KEL"},
            {dir / "DATA/KEL.KEL", dir / "Data/Kel.KEL"},
            {dir / "BSP\\prez.BSP", dir / "bsp/PREZ.bsp"},
            // A missing tail keeps its spelling after the part that exists.
            {dir / "DATA\\New\\File.txt", dir / "Data/New/File.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(os::ResolvePath(c.in), c.out) << c.in;
}

TEST(Path, ExactMatchWinsOverCaseInsensitiveOne) {
    TempDir dir;
    dir.Write("a/file", "lower");
    dir.Write("A/FILE", "upper");
    EXPECT_EQ(os::ResolvePath(dir / "A/FILE"), dir / "A/FILE");
    // Each component is matched on its own: "a" exists as written, then
    // "FILE" is found as "file" inside it.
    EXPECT_EQ(os::ResolvePath(dir / "a/FILE"), dir / "a/file");
    EXPECT_EQ(ReadWholeFile(os::ResolvePath(dir / "a\\File")), "lower");
}

TEST(Path, DriveLetterMapsToItsRoot) {
    TempDir dir;
    SavedEnv savedDriveC{"ZOR_DRIVE_C"};
    setenv("ZOR_DRIVE_C", (dir / "c").c_str(), 1);
    EXPECT_EQ(os::DriveRoot('c'), dir / "c/");
    EXPECT_EQ(os::ResolvePath("C:\\RAPORT.TXT"), dir / "c/RAPORT.TXT");
    EXPECT_EQ(os::ResolvePath("c:/x/y"), dir / "c/x/y");
    FILE* f = os::OpenFile("C:\\Program Files\\Screen\\S1.BMP", "wb");
    ASSERT_NE(f, nullptr); // directories were created on demand
    std::fclose(f);
    EXPECT_TRUE(os::FileExists("c:\\program files\\screen\\s1.bmp"));
}

// Without HOME (unset or empty) drive C and the settings both lie in the
// account's home from the password database, never in a folder of the
// temporary directory that another user could have made first.
TEST(Path, WithoutHomeDriveCAndTheSettingsAreInTheAccountsHome) {
    SavedEnv savedHome{"HOME"}, savedData{"XDG_DATA_HOME"}, savedConfig{"XDG_CONFIG_HOME"},
            savedConfigDir{"ZOR_CONFIG_DIR"}, savedDriveC{"ZOR_DRIVE_C"};
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "ZOR_CONFIG_DIR", "ZOR_DRIVE_C"}) unsetenv(name);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const std::string home = account->pw_dir;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "HOME empty" : "HOME unset");
        if (empty)
            setenv("HOME", "", 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(os::HomeDirectory(), home);
        EXPECT_EQ(os::DriveRoot('C'), home + "/.local/share/zor/drive_c/");
        EXPECT_EQ(os::DriveRoot('d'), home + "/.local/share/zor/drive_d/");
        EXPECT_EQ(os::RegistryFile::DefaultPath(), home + "/.config/zor/registry.reg");
    }
    setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(os::DriveRoot('C'), "/somewhere/else/.local/share/zor/drive_c/");
}

// The rest of a drive path takes "." and ".." by name, and ".." at the
// drive's root stays there: no drive path reaches outside its folder.
TEST(Path, ADrivePathNeverLeavesItsDrive) {
    TempDir dir;
    SavedEnv savedDriveC{"ZOR_DRIVE_C"};
    setenv("ZOR_DRIVE_C", (dir / "drive/c").c_str(), 1);
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
            {"C:\\..\\..\\esc1.BMP", dir / "drive/c/esc1.BMP"},
            {"C:\\Screen\\..\\..\\..\\x", dir / "drive/c/x"},
            {"c:/a/./b/../c", dir / "drive/c/a/c"},
            {"C:..\\y", dir / "drive/c/y"},
            {"C:\\..\\", dir / "drive/c/"},
            {"C:\\Shots\\", dir / "drive/c/Shots/"},
            // Rooted without a letter: the root of the current drive, C.
            {"\\Screen1.BMP", dir / "drive/c/Screen1.BMP"},
            {"\\Shots\\..\\..\\Screen2.BMP", dir / "drive/c/Screen2.BMP"},
            // A Linux path stays one.
            {dir / "drive/c/x", dir / "drive/c/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(os::ResolvePath(c.in), c.out) << c.in;
    FILE* f = os::OpenFile("C:\\..\\..\\esc1.BMP", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "drive/c/esc1.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "esc1.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "drive/esc1.BMP"));
}

// A new file is made only where nothing stands: any entry at the name is
// left as it is and answered EEXIST, a link is never followed (the place a
// dangling one points to stays empty), and a failure on the way to the
// name is never EEXIST, so a caller can tell "taken" from "impossible".
TEST(Path, ANewFileIsMadeOnlyWhereNothingStands) {
    TempDir dir;
    dir.Write("taken/file", "old");
    std::filesystem::create_directories(dir / "taken/folder");
    ASSERT_EQ(::mkfifo((dir / "taken/fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_symlink(dir / "elsewhere/none", dir / "taken/dangling");
    std::filesystem::create_symlink(dir / "taken/file", dir / "taken/link");
    for (const char* name : {"file", "folder", "fifo", "dangling", "link", "LINK"}) {
        SCOPED_TRACE(name);
        errno = 0;
        FILE* f = os::CreateNewFile(dir / "taken" + "/" + name);
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(errno, EEXIST);
        if (f) std::fclose(f);
    }
    EXPECT_EQ(dir.Read("taken/file"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken/folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "taken/fifo"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));

    FILE* f = os::CreateNewFile(dir / "new\\deeper\\shot.bmp");
    ASSERT_NE(f, nullptr);
    std::fputs("picture", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("new/deeper/shot.bmp"), "picture");

    const struct {
        const char* name;
        std::string path;
        int err;
    } failures[] = {
            {"a file where a folder should be", dir / "taken/file/shot.bmp", ENOTDIR},
            {"a name that is a folder's", dir / "made\\", EISDIR},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        errno = 0;
        EXPECT_EQ(os::CreateNewFile(c.path), nullptr);
        EXPECT_EQ(errno, c.err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "made"));
}

// Whatever the mode, only a regular file is opened: a FIFO (with or without
// a process at its other end) or a directory is refused at once, never
// waited for, and nothing reaches it; a regular file behaves as fopen's.
TEST(Path, EveryModeOpensRegularFilesOnly) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "read.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "lone.fifo").c_str(), 0600), 0);
    // A reader at the other end: a writer's open would not block, its
    // writes would arrive here.
    const int reader = ::open((dir / "read.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory(dir / "folder");
    for (const char* name : {"read.fifo", "lone.fifo", "folder"})
        for (const char* mode : {"w", "wb", "w+", "a", "a+", "r+", "r", "rb"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            const int err = RefusedOpen(dir / name, mode);
            // A directory opened for writing is refused by the open itself.
            if (std::string(name) != "folder")
                EXPECT_EQ(os::OpenErrorText(err), "not a regular file");
            else
                EXPECT_NE(err, 0);
        }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0); // nothing was written into the FIFO
    ::close(reader);

    const struct {
        const char* mode;
        const char* write;
        const char* after;
    } files[] = {{"w", "new", "new"}, {"w+", "new", "new"}, {"a", "+more", "old+more"}, {"r+", "N", "Nld"}};
    for (const auto& c : files) {
        SCOPED_TRACE(c.mode);
        dir.Write("plain.txt", "old");
        FILE* f = os::OpenFile(dir / "plain.txt", c.mode);
        ASSERT_NE(f, nullptr);
        std::fputs(c.write, f);
        std::fclose(f);
        EXPECT_EQ(dir.Read("plain.txt"), c.after);
    }
}

// A mode that writes refuses a link at the name, as it refuses a FIFO: the
// file the link points to keeps what it holds. Reading follows the link,
// and so does a write below a linked folder.
TEST(Path, AWriteNeverGoesThroughALinkAtTheName) {
    TempDir dir;
    dir.Write("elsewhere/precious.txt", "kept");
    std::filesystem::create_symlink(dir / "elsewhere/precious.txt", dir / "link.txt");
    std::filesystem::create_symlink(dir / "elsewhere/none.txt", dir / "dangling.txt");
    for (const char* name : {"link.txt", "dangling.txt"})
        for (const char* mode : {"w", "wb", "w+", "a", "a+", "r+"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            EXPECT_EQ(os::OpenErrorText(RefusedOpen(dir / name, mode)), "not a regular file");
        }
    EXPECT_EQ(dir.Read("elsewhere/precious.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/none.txt"));

    FILE* f = os::OpenFile(dir / "link.txt", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "folder");
    f = os::OpenFile(dir / "folder/new.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "elsewhere/new.txt"));
}
