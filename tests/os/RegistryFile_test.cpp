#include "os/RegistryFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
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
        "[" + kKey + "]\r\n"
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
    EXPECT_EQ(name.text, "first"); // the first of two spellings counts
    EXPECT_EQ(file.Get(kKey, "Bad").type, os::kRegNone); // "\D" is no escape
    ASSERT_TRUE(file.SetString(kKey, "Name", "third"));

    EXPECT_EQ(dir.Read("registry.reg"),
              "REGEDIT4\n\n"
              "; a comment before any key\n\n"
              "[" + kKey + "]\n"
              "\"Blob\"=hex:01,02,03,\\\n"
              "  04,05\n"
              "\"Mode\"=hex(7):41,00\n"
              "\"Count\"=dword:00000010\n"
              "\"Name\"=\"third\"\n"
              "\"NAME\"=\"second\"\n"
              "\"Bad\"=\"C:\\Dir\"\n"
              "@=\"default\"\n\n");
    // Each line the store does not understand is reported once, however
    // many times the file is read.
    file.Get(kKey, "Name");
    EXPECT_EQ(reports.size(), 4u);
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
    EXPECT_EQ(file.Get(kKey, "A").type, os::kRegNone);
    EXPECT_FALSE(file.SetString(kKey, "A", "2"));
    file.SetWritableProbe(nullptr); // back to the permission bits
    EXPECT_EQ(file.Get(kKey, "A").text, "1");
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
