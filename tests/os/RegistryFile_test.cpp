#include "os/RegistryFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

using os::RegistryFile;

namespace {
const std::string kKey = "HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\GameMode";
}

// What the program does not understand is written back as it was read.
TEST(RegistryFile, RewriteKeepsEveryLineItDoesNotOwn) {
    TempDir dir;
    const std::string before =
            "REGEDIT4\r\n"
            "; a comment before any key\r\n"
            "\r\n"
            "[" +
            kKey +
            "]\r\n"
            "\"Blob\"=hex:01,02,03,\\\r\n"
            "  04,05\r\n"
            "\"Mode\"=hex(7):41,00\r\n"
            "\"Count\"=dword:00000010\r\n"
            "\"Name\"=\"first\"\r\n"
            "\"NAME\"=\"second\"\r\n"
            "\"Bad\"=\"C:\\Dir\"\r\n"
            "@=\"default\"\r\n";
    dir.Write("registry.reg", before);
    RegistryFile file(dir / "registry.reg");
    std::vector<std::string> reports;
    file.SetReporter([&](const std::string& line) { reports.push_back(line); });

    EXPECT_EQ(file.Get(kKey, "blob").type, os::kRegBinary);
    EXPECT_EQ(file.Get(kKey, "Count").type, os::kRegDword);
    EXPECT_EQ(file.Get(kKey, "Mode").type, 7u);
    RegistryFile::Value name = file.Get(kKey, "name");
    EXPECT_EQ(name.type, os::kRegString);
    EXPECT_EQ(name.text, "first");                       // the first of two spellings counts
    EXPECT_EQ(file.Get(kKey, "Bad").type, os::kRegNone); // "\D" is no escape
    ASSERT_TRUE(file.SetString(kKey, "Name", "third"));

    EXPECT_EQ(dir.Read("registry.reg"),
              "REGEDIT4\n\n"
              "; a comment before any key\n\n"
              "[" + kKey +
                      "]\n"
                      "\"Blob\"=hex:01,02,03,\\\n"
                      "  04,05\n"
                      "\"Mode\"=hex(7):41,00\n"
                      "\"Count\"=dword:00000010\n"
                      "\"Name\"=\"third\"\n"
                      "\"NAME\"=\"second\"\n"
                      "\"Bad\"=\"C:\\Dir\"\n"
                      "@=\"default\"\n\n");
    // Each line the store does not understand is reported once, however
    // many times the file is read; a second value of a name is told as what
    // it is.
    file.Get(kKey, "Name");
    const std::string prefix = "Settings file " + (dir / "registry.reg") + ": ";
    EXPECT_EQ(reports,
              (std::vector<std::string>{
                      prefix + "line not understood, kept as it is: ; a comment before any key",
                      prefix + "duplicate value line, the first one counts, kept as it is: \"NAME\"=\"second\"",
                      prefix + "line not understood, kept as it is: \"Bad\"=\"C:\\Dir\"",
                      prefix + "line not understood, kept as it is: @=\"default\"",
              }));
}

TEST(RegistryFile, RefusesTextsItCannotWriteBack) {
    TempDir dir;
    RegistryFile file(dir / "registry.reg");
    EXPECT_FALSE(file.SetString(kKey, "Name", "two\nlines"));
    EXPECT_FALSE(file.SetString(kKey + "\nx", "Name", "x"));
    EXPECT_EQ(dir.Read("registry.reg"), "");
}

TEST(RegistryFile, InjectedProbeDecidesWritability) {
    TempDir dir;
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    RegistryFile file(dir / "registry.reg");
    EXPECT_TRUE(file.Usable());
    file.SetWritableProbe([&](const std::string& path) { return path != dir.path(); });
    EXPECT_FALSE(file.Usable());
    EXPECT_EQ(file.Get(kKey, "A").text, "1"); // still read
    EXPECT_FALSE(file.SetString(kKey, "A", "2"));
    EXPECT_EQ(file.Get(kKey, "A").text, "1"); // the refused change is not kept either
    file.SetWritableProbe(nullptr);           // back to the permission bits
    EXPECT_EQ(file.Get(kKey, "A").text, "1");
    EXPECT_TRUE(file.SetString(kKey, "A", "2"));
    EXPECT_EQ(RegistryFile(dir / "registry.reg").Get(kKey, "A").text, "2");
}

TEST(RegistryFile, WritesLeaveNoTemporaryFileBehind) {
    TempDir dir;
    RegistryFile file(dir / "sub/registry.reg");
    ASSERT_TRUE(file.SetString(kKey, "A", "1"));
    ASSERT_TRUE(file.SetString(kKey, "B", "2"));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "sub")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A settings file that is a symbolic link (a dotfile kept elsewhere) stays a
// link: saves write through to its target, beside which the temporary goes.
TEST(RegistryFile, SymbolicLinkIsWrittenThroughToItsTarget) {
    TempDir dir;
    dir.Write("kept/real.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_symlink("../kept/real.reg", dir / "config/registry.reg");
    std::filesystem::create_symlink(dir / "kept/missing.reg", dir / "config/dangling.reg");
    RegistryFile file(dir / "config/registry.reg");
    EXPECT_EQ(file.Target(), dir / "config/../kept/real.reg");
    EXPECT_EQ(file.Get(kKey, "A").text, "1");
    ASSERT_TRUE(file.SetString(kKey, "B", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config/registry.reg"));
    EXPECT_NE(dir.Read("kept/real.reg").find("\"B\"=\"2\""), std::string::npos);
    RegistryFile dangling(dir / "config/dangling.reg");
    ASSERT_TRUE(dangling.SetString(kKey, "C", "3"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config/dangling.reg"));
    EXPECT_NE(dir.Read("kept/missing.reg").find("\"C\"=\"3\""), std::string::npos);
    // No temporary file left beside the links or the targets.
    auto count = [](const std::string& path) {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(path)) n += e.exists() || e.is_symlink();
        return n;
    };
    EXPECT_EQ(count(dir / "config"), 2);
    EXPECT_EQ(count(dir / "kept"), 2);
}

// Temporary files of saves that were cut short (a crash, kill -9) are removed
// on the first use of the file; those of a save that may still be running,
// of another name or not regular files stay.
TEST(RegistryFile, StaleTemporaryFilesAreRemovedOnFirstUse) {
    TempDir dir;
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    // A process id that is no longer running: a child that has been reaped.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string stale = ".registry.reg." + std::to_string(gone) + ".Ab12Cd";
    const std::string running = ".registry.reg." + std::to_string(getpid()) + ".Xy34Zw";
    const std::string old = ".registry.reg.Qr56St"; // an older name without a process id
    const std::string recent = ".registry.reg.Uv78Wx";
    for (const std::string& name : {stale, running, old, recent, std::string(".other.reg.1.abcdef")})
        dir.Write(name, "REGEDIT4\n");
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    std::filesystem::last_write_time(dir / old, longAgo);
    std::filesystem::create_directory(dir / (".registry.reg." + std::to_string(gone) + ".dir000"));

    RegistryFile file(dir / "registry.reg");
    EXPECT_EQ(file.Get(kKey, "A").text, "1");
    EXPECT_FALSE(std::filesystem::exists(dir / stale));
    EXPECT_FALSE(std::filesystem::exists(dir / old));
    EXPECT_TRUE(std::filesystem::exists(dir / running));
    EXPECT_TRUE(std::filesystem::exists(dir / recent));
    EXPECT_TRUE(std::filesystem::exists(dir / ".other.reg.1.abcdef"));
    EXPECT_TRUE(std::filesystem::exists(dir / (".registry.reg." + std::to_string(gone) + ".dir000")));

    // A read-only store removes nothing.
    dir.Write(stale, "REGEDIT4\n");
    RegistryFile reader(dir / "registry.reg");
    reader.SetReadOnly(true);
    EXPECT_EQ(reader.Get(kKey, "A").text, "1");
    EXPECT_TRUE(std::filesystem::exists(dir / stale));
}

// Writing a value that is already there leaves the file as it is (same
// file, same time); another store's change is seen by a store that has the
// file in memory.
TEST(RegistryFile, SavesOnlyWhatChangesAndSeesOtherStoresWrites) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    RegistryFile file(path);
    EXPECT_TRUE(file.SetString(kKey, "a", "1"));
    EXPECT_TRUE(file.CreateKey(kKey));
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    RegistryFile other(path);
    ASSERT_TRUE(other.SetString(kKey, "A", "2"));
    EXPECT_EQ(file.Get(kKey, "A").text, "2");
    ASSERT_TRUE(file.SetString(kKey, "B", "3"));
    EXPECT_EQ(other.Get(kKey, "A").text, "2");
    EXPECT_EQ(other.Get(kKey, "B").text, "3");
}

// A read-only store reads values and writes nothing, not even a missing key.
TEST(RegistryFile, ReadOnlyStoreNeverWrites) {
    TempDir dir;
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    RegistryFile file(dir / "registry.reg");
    file.SetReadOnly(true);
    EXPECT_TRUE(file.CreateKey(kKey));
    EXPECT_FALSE(file.CreateKey(kKey + "\\Sub"));
    EXPECT_FALSE(file.SetString(kKey, "A", "2"));
    EXPECT_EQ(file.Get(kKey, "A").text, "1");
    EXPECT_EQ(dir.Read("registry.reg"), "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    RegistryFile none(dir / "none.reg");
    none.SetReadOnly(true);
    EXPECT_EQ(none.Get(kKey, "A").type, os::kRegNone);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.reg"));
}

// A value cut short after a line-continuation backslash at the end of the
// file reads the same after it was written back (the blank line after its
// key does not join it): one save makes the text stable.
TEST(RegistryFile, TextIsStableAfterOneSave) {
    const std::string texts[] = {
            "REGEDIT4\n[\\]\n\"\"=hex:\\",
            "REGEDIT4\nE\r\r",
            "REGEDIT4\n\n[" + kKey + "]\n\"Blob\"=hex:01,\\\n\n  02\n\"A\"=\"1\"\n",
            "REGEDIT4\n\n[" + kKey + "]\n\"Blob\"=hex:01,\\\n[" + kKey + "\\Sub]\n\"B\"=\"2\"\n",
            "REGEDIT4\n\n[" + kKey + "]\n\"Blob\"=hex:01,\\\n  \n\"A\"=\"1\"\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        RegistryFile::Document doc, again;
        ASSERT_TRUE(RegistryFile::Parse(text, doc));
        const std::string saved = RegistryFile::Format(doc);
        ASSERT_TRUE(RegistryFile::Parse(saved, again));
        EXPECT_EQ(RegistryFile::Format(again), saved);
        // The string entries after the cut value are still entries of their own.
        auto strings = [](const RegistryFile::Document& d) {
            std::vector<std::string> names;
            for (const auto& key : d.keys)
                for (const auto& e : key.entries)
                    if (e.kind == RegistryFile::Entry::String) names.push_back(key.path + "\\" + e.name);
            return names;
        };
        EXPECT_EQ(strings(again), strings(doc));
    }
}

// A batch keeps its changes in memory and writes them once at its end; on a
// file the store may not use, the batch writes nothing and keeps nothing.
TEST(RegistryFile, BatchWritesItsChangesOnceAtTheEnd) {
    TempDir dir;
    const std::string original = "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n";
    dir.Write("registry.reg", original);
    RegistryFile file(dir / "registry.reg");
    file.BeginBatch();
    EXPECT_TRUE(file.SetString(kKey, "A", "2"));
    EXPECT_TRUE(file.SetString(kKey + "\\Sub", "B", "3"));
    EXPECT_EQ(file.Get(kKey, "A").text, "2");
    EXPECT_EQ(dir.Read("registry.reg"), original);
    EXPECT_TRUE(file.EndBatch());
    RegistryFile other(dir / "registry.reg");
    EXPECT_EQ(other.Get(kKey, "A").text, "2");
    EXPECT_EQ(other.Get(kKey + "\\Sub", "B").text, "3");
    EXPECT_FALSE(file.EndBatch()); // no batch open

    dir.Write("notes.reg", "just some notes\n");
    RegistryFile notes(dir / "notes.reg");
    notes.BeginBatch();
    EXPECT_FALSE(notes.SetString(kKey, "A", "2"));
    EXPECT_FALSE(notes.EndBatch());
    EXPECT_EQ(dir.Read("notes.reg"), "just some notes\n");
    EXPECT_EQ(notes.Get(kKey, "A").type, os::kRegNone);
}

// A batch begun inside another joins it: the changes made before the inner
// one began are written at the outer end, not dropped at the inner one.
TEST(RegistryFile, InnerBatchJoinsTheOuterOne) {
    TempDir dir;
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    RegistryFile file(dir / "registry.reg");
    file.BeginBatch();
    EXPECT_TRUE(file.SetString(kKey, "A", "2"));
    file.BeginBatch();
    EXPECT_EQ(file.Get(kKey, "A").text, "2");
    EXPECT_TRUE(file.EndBatch());
    EXPECT_TRUE(file.SetString(kKey, "B", "3"));
    EXPECT_EQ(dir.Read("registry.reg"), "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    EXPECT_TRUE(file.EndBatch());
    RegistryFile other(dir / "registry.reg");
    EXPECT_EQ(other.Get(kKey, "A").text, "2");
    EXPECT_EQ(other.Get(kKey, "B").text, "3");
}

// Another writer changes the file between two changes of one batch, and
// again before its end: nothing either wrote is lost, and a value both
// changed keeps the batch's text.
TEST(RegistryFile, BatchKeepsItsChangesWhenAnotherWriterChangesTheFile) {
    TempDir dir;
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\"Both\"=\"0\"\n\n");
    RegistryFile file(dir / "registry.reg");
    RegistryFile other(dir / "registry.reg");
    file.BeginBatch();
    EXPECT_TRUE(file.SetString(kKey, "A", "2"));
    EXPECT_TRUE(file.SetString(kKey, "Both", "batch"));
    EXPECT_TRUE(file.CreateKey(kKey + "\\Made"));
    ASSERT_TRUE(other.SetString(kKey, "Other", "x"));
    ASSERT_TRUE(other.SetString(kKey, "Both", "other"));
    EXPECT_TRUE(file.SetString(kKey, "B", "3"));
    EXPECT_EQ(file.Get(kKey, "Other").text, "x"); // the batch sees the other writer's values
    EXPECT_EQ(file.Get(kKey, "A").text, "2");     // and keeps its own
    ASSERT_TRUE(other.SetString(kKey, "Late", "y"));
    EXPECT_TRUE(file.EndBatch());

    RegistryFile fresh(dir / "registry.reg");
    for (auto [name, text] : {std::pair{"A", "2"}, {"B", "3"}, {"Both", "batch"}, {"Other", "x"}, {"Late", "y"}})
        EXPECT_EQ(fresh.Get(kKey, name).text, text) << name;
    EXPECT_TRUE(fresh.KeyExists(kKey + "\\Made"));
}

// A settings file that is there but cannot be looked at is refused with a
// line that says why, once.
TEST(RegistryFile, FileThatCannotBeLookedAtIsRefusedWithItsReason) {
    TempDir dir;
    std::filesystem::create_symlink(dir / "loop-b.reg", dir / "loop-a.reg");
    std::filesystem::create_symlink(dir / "loop-a.reg", dir / "loop-b.reg");
    dir.Write("plain", "a file, not a directory");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
            {dir / "loop-a.reg", "Too many levels of symbolic links"},
            {dir / "plain/registry.reg", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> lines;
        RegistryFile file(c.path);
        file.SetReporter([&](const std::string& line) { lines.push_back(line); });
        EXPECT_FALSE(file.Usable());
        EXPECT_EQ(file.Get(kKey, "A").type, os::kRegNone);
        EXPECT_FALSE(file.SetString(kKey, "A", "1"));
        EXPECT_EQ(lines, std::vector<std::string>{"Settings file " + c.path + " cannot be read: " + c.reason});
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop-a.reg"));
}

// A settings file that is no file of text the program could have written is
// refused, kept as it is, with a line that says what it is; in a place the
// store may not write, that is still the one line (its values are not used).
TEST(RegistryFile, ARefusedFileSaysWhatItIs) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string line; // after the path
    } cases[] = {
            {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
             " is a directory; it is left as it is"},
            {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
             " is not a regular file; it is left as it is"},
            {"over 16 MiB",
             [](const std::string& p) {
                 { std::ofstream(p) << "REGEDIT4\n\n"; }
                 std::filesystem::resize_file(p, (16u << 20) + 1);
             },
             " is larger than 16 MiB; it is left as it is"},
            {"binary", [](const std::string& p) { std::ofstream(p) << std::string("GIF89a\0\x01", 8); },
             " is no registry export; it is left as it is"},
    };
    for (const auto& c : cases)
        for (const bool mayWrite : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (mayWrite ? "" : ", not writable"));
            TempDir dir;
            const std::string path = dir / "registry.reg";
            c.make(path);
            std::vector<std::string> lines;
            RegistryFile file(path);
            file.SetReporter([&](const std::string& line) { lines.push_back(line); });
            if (!mayWrite) file.SetWritableProbe([](const std::string&) { return false; });
            EXPECT_FALSE(file.Usable());
            EXPECT_FALSE(file.SetString(kKey, "A", "1"));
            EXPECT_EQ(lines, std::vector<std::string>{"Settings file " + path + c.line});
        }
}

// Reads look at the file's stamp only; the permissions are looked at when
// the file changed and once for each write.
TEST(RegistryFile, PermissionsAreCheckedOncePerWriteNotPerRead) {
    TempDir dir;
    dir.Write("registry.reg", "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n");
    RegistryFile file(dir / "registry.reg");
    int checks = 0;
    file.SetWritableProbe([&](const std::string& path) {
        ++checks;
        return RegistryFile::PermissionBitsAllowWriting(path);
    });
    EXPECT_EQ(file.Get(kKey, "A").text, "1");
    checks = 0;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(file.Get(kKey, "A").text, "1");
        EXPECT_TRUE(file.KeyExists(kKey));
    }
    EXPECT_EQ(checks, 0);
    ASSERT_TRUE(file.SetString(kKey, "A", "2"));
    EXPECT_EQ(checks, 2); // the file and its directory
    file.BeginBatch();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(file.SetString(kKey, "N" + std::to_string(i), "v"));
    ASSERT_TRUE(file.EndBatch());
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(RegistryFile(dir / "registry.reg").Get(kKey, "N19").text, "v");
}

// A settings file or folder the store may not write (by its permission
// bits, which decide for root too) is still read where it can be, and kept
// as it is, with one line that says why; without a file, the defaults are
// used.
TEST(RegistryFile, AFileOrFolderThatMayNotBeWrittenIsReadAndToldOnce) {
    const std::string text = "REGEDIT4\n\n[" + kKey + "]\n\"A\"=\"1\"\n\n";
    const struct {
        const char* name;
        bool folder; // else the file
        mode_t mode;
        bool withFile;
    } cases[] = {{"file 000", false, 0000, true},
                 {"file 444", false, 0444, true},
                 {"folder 555", true, 0555, true},
                 {"folder 555 without a file", true, 0555, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.withFile)
            dir.Write("config/registry.reg", text);
        else
            std::filesystem::create_directories(dir / "config");
        const std::string path = dir / "config/registry.reg";
        const std::string refusing = c.folder ? dir / "config" : path;
        ASSERT_EQ(::chmod(refusing.c_str(), c.mode), 0);
        // Mode 000 refuses reading too, except to root.
        const bool readable = c.withFile && ::access(path.c_str(), R_OK) == 0;
        std::vector<std::string> lines;
        {
            RegistryFile file(path);
            file.SetReporter([&](const std::string& line) { lines.push_back(line); });
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(file.Get(kKey, "A").text, readable ? "1" : "");
                EXPECT_FALSE(file.SetString(kKey, "A", "2"));
                EXPECT_FALSE(file.SetString(kKey, "B", "3"));
                EXPECT_EQ(file.Get(kKey, "B").type, os::kRegNone);
                EXPECT_FALSE(file.CreateKey(kKey + "\\New"));
                EXPECT_FALSE(file.KeyExists(kKey + "\\New"));
            }
            file.BeginBatch();
            EXPECT_FALSE(file.SetString(kKey, "A", "2"));
            EXPECT_FALSE(file.EndBatch());
            EXPECT_EQ(file.Get(kKey, "A").text, readable ? "1" : "");
        }
        ::chmod(refusing.c_str(), c.folder ? 0755 : 0644);
        if (c.withFile)
            EXPECT_EQ(dir.Read("config/registry.reg"), text);
        else
            EXPECT_FALSE(std::filesystem::exists(path));
        // A file that cannot be read gets that one line: its values are not
        // used, and a refused file is never written.
        const std::vector<std::string> want{
                c.withFile && !readable
                        ? "Settings file " + path + " cannot be read: Permission denied"
                        : "Settings file " + path + " cannot be written: " + refusing + " is not writable; " +
                                  (c.withFile ? "its values are used" : "the defaults are used") +
                                  " and nothing is saved"};
        EXPECT_EQ(lines, want);
    }
}

// An edit in place at the same size, with the old modification time put
// back, still shows as a change (the change time cannot be put back): the
// next write keeps it instead of writing over it.
TEST(RegistryFile, AnEditInPlaceWithTheOldModificationTimeIsSeen) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    RegistryFile file(path);
    ASSERT_TRUE(file.SetString(kKey, "A", "1"));
    ASSERT_TRUE(file.SetString(kKey, "B", "x"));
    struct stat saved;
    ASSERT_EQ(::stat(path.c_str(), &saved), 0);
    std::string edited = dir.Read("registry.reg");
    const size_t at = edited.find("\"A\"=\"1\"");
    ASSERT_NE(at, std::string::npos);
    edited[at + 5] = '7';
    // Until the change time moves on (file times have a coarse clock): each
    // try writes the same bytes in place and puts the old times back.
    struct stat now = saved;
    for (int tries = 0;
         tries < 10000 && now.st_ctim.tv_sec == saved.st_ctim.tv_sec && now.st_ctim.tv_nsec == saved.st_ctim.tv_nsec;
         ++tries) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, edited.data(), edited.size(), 0), ssize_t(edited.size()));
        const struct timespec times[2] = {saved.st_atim, saved.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        if (now.st_ctim.tv_sec == saved.st_ctim.tv_sec && now.st_ctim.tv_nsec == saved.st_ctim.tv_nsec)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(now.st_size, saved.st_size);
    ASSERT_EQ(now.st_ino, saved.st_ino);
    ASSERT_EQ(now.st_mtim.tv_nsec, saved.st_mtim.tv_nsec);
    ASSERT_FALSE(now.st_ctim.tv_sec == saved.st_ctim.tv_sec && now.st_ctim.tv_nsec == saved.st_ctim.tv_nsec);

    EXPECT_EQ(file.Get(kKey, "A").text, "7");
    ASSERT_TRUE(file.SetString(kKey, "B", "y"));
    EXPECT_EQ(RegistryFile(path).Get(kKey, "A").text, "7");
}
