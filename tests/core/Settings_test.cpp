/*
 * Exercises Settings, a store of named values kept in a text file in registry-export form. The
 * file has a "REGEDIT4" header, bracketed key paths built from the two names given to SetNames
 * plus a section, and "name"="value" lines. Each test writes a file into a temporary directory,
 * binds a store to it through SetFilePath or the default path, runs reads and writes, and then
 * compares the returned values, the file's bytes and the lines sent to the report file through
 * ReportRedirect. When the file can be written, a read of a missing value writes the default back.
 * A bad stored value reads as a default with one report line, and the file keeps what it holds.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "core/Report.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {

// These are the section headers as the file spells them: the two names given to SetNames follow
// HKEY_CURRENT_USER\Software, and the section name comes last.
const std::string kGameMode = "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\GameMode]";
const std::string kPath = "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Path]";

// Builds a whole file holding one section. For example, File(kPath, a value line) gives
// "REGEDIT4", a blank line, the header, the value line and a closing blank line.
std::string File(const std::string& key, const std::string& lines) {
    return "REGEDIT4\n\n" + key + "\n" + lines + "\n";
}

Settings MakeStore(const std::string& file) {
    Settings s;
    s.SetNames("Tessaron", "ZOR Presentation");
    s.SetFilePath(file);
    return s;
}

// Counts matches that may overlap, because each search resumes one character after the last match:
// "aaa" holds "aa" twice.
int CountOccurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

} // namespace

// Each case starts from a file (or none), runs reads and writes, and checks
// what they gave and what the file holds afterwards.
TEST(Settings, CasesAgainstTheFileContents) {
    // This is longer than the 256-character buffers that the reads below fill.
    const std::string long300(300, 'a');
    struct Case {
        const char* name;
        std::optional<std::string> before;  // no value: no file
        std::function<void(Settings&)> act; // runs the reads and writes
        std::optional<std::string> after;   // no value: the file stays as it was
        mode_t fileMode = 0;                // nonzero: chmod the file first
        mode_t dirMode = 0;                 // nonzero: chmod the directory first
    };
    const Case cases[] = {
            {"missing value is created with its default", std::nullopt,
             [](Settings& s) { EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 640); },
             File(kGameMode, "\"Game Resolution\"=\"640\"\n")},
            {"value that is not text is overwritten with the default",
             File(kGameMode, "\"Game Resolution\"=dword:00000320\n"),
             [](Settings& s) {
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 640);
                 // After the read, lastType holds os::kRegDword, the type the stored value had
                 // before the default replaced it.
                 EXPECT_EQ(s.lastType, os::kRegDword);
             },
             File(kGameMode, "\"Game Resolution\"=\"640\"\n")},
            {"300 characters read as the default and stay", File(kPath, "\"ZORDataDir\"=\"" + long300 + "\"\n"),
             [](Settings& s) {
                 char out[256];
                 // A stored text that does not fit the buffer reads as the default, and the file
                 // is not rewritten with it.
                 s.ReadString("Path", "ZORDataDir", out, "dflt");
                 EXPECT_STREQ(out, "dflt");
             },
             std::nullopt},
            {"decimal comma reads as the integer part", File(kPath, "\"Mouse Speed\"=\"1,5\"\n"),
             [](Settings& s) { EXPECT_EQ(s.ReadFloat("Path", "Mouse Speed", 2.0f), 1.0f); }, std::nullopt},
            {"int too large reads as the default", File(kGameMode, "\"Game Resolution\"=\"99999999999\"\n"),
             [](Settings& s) { EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 640); }, std::nullopt},
            {"value ending in a backslash", std::nullopt,
             [](Settings& s) {
                 // WriteString returns 1 once the value is in the file. Each backslash is doubled
                 // in the file and undone again on the read.
                 EXPECT_EQ(s.WriteString("Path", "ZORDataDir", "C:\\Show\\"), 1);
                 char out[256];
                 s.ReadString("Path", "ZORDataDir", out, "");
                 EXPECT_STREQ(out, "C:\\Show\\");
             },
             File(kPath, "\"ZORDataDir\"=\"C:\\\\Show\\\\\"\n")},
            {"value holding a quote", std::nullopt,
             [](Settings& s) {
                 // Quotes in names and values are written as \" and read back. A name asked for in
                 // another case finds the same value.
                 EXPECT_EQ(s.WriteString("Path", "Say \"x\"", "a \"b\" c"), 1);
                 char out[256];
                 s.ReadString("Path", "say \"X\"", out, "");
                 EXPECT_STREQ(out, "a \"b\" c");
             },
             File(kPath, "\"Say \\\"x\\\"\"=\"a \\\"b\\\" c\"\n")},
            // A locked-down installation: what the file holds is used, a
            // missing value reads as its default without being written back, a
            // missing section is not made.
            {"unwritable file: its values, no write", File(kGameMode, "\"Game Resolution\"=\"800\"\n"),
             [](Settings& s) {
                 // The read-only file still supplies its 800. The missing Renderer value and the
                 // missing Sound Status section read as their defaults, and WriteInt returns 0 and
                 // leaves 800 in place.
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 800);
                 EXPECT_EQ(s.ReadInt("GameMode", "Renderer", 0), 0);
                 EXPECT_EQ(s.ReadInt("Sound Status", "Sound Volume", 256), 256);
                 EXPECT_EQ(s.WriteInt("GameMode", "Game Resolution", 1024), 0);
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 800);
             },
             std::nullopt, 0444},
            {"unwritable directory: its values, no write", File(kGameMode, "\"Game Resolution\"=\"800\"\n"),
             [](Settings& s) {
                 // With the directory read-only, the file can still be read, but WriteInt returns
                 // 0 and the file keeps its bytes.
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 800);
                 EXPECT_EQ(s.ReadInt("GameMode", "Renderer", 0), 0);
                 EXPECT_EQ(s.WriteInt("GameMode", "Game Resolution", 1024), 0);
             },
             std::nullopt, 0, 0555},
            {"unwritable directory without a file creates none", std::nullopt,
             [](Settings& s) { EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 640); }, std::nullopt, 0, 0555},
            {"unparsable line is kept by a rewrite", File(kGameMode, "\"Game Resolution\"=\"800\"\nthis is no value\n"),
             [](Settings& s) {
                 // A line that is no value survives the rewrite where it stood, and the new value
                 // is added after it.
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 800);
                 EXPECT_EQ(s.WriteInt("GameMode", "Renderer", 2), 1);
             },
             File(kGameMode, "\"Game Resolution\"=\"800\"\nthis is no value\n\"Renderer\"=\"2\"\n")},
            {"no registry export: left untouched", std::string("GIF89a\0\x01\x02", 9),
             [](Settings& s) {
                 // A file that does not start with the REGEDIT4 header gives the default on a
                 // read, and a write returns 0 without touching it.
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 640);
                 EXPECT_EQ(s.WriteInt("GameMode", "Game Resolution", 800), 0);
             },
             std::nullopt},
            {"text without the header: left untouched", std::string("[GameMode]\n\"Game Resolution\"=\"800\"\n"),
             [](Settings& s) { EXPECT_EQ(s.WriteInt("GameMode", "Game Resolution", 800), 0); }, std::nullopt},
            {"names compare without case and keep their first spelling",
             File("[hkey_current_user\\software\\tessaron\\zor presentation\\GAMEMODE]",
                  "\"game RESOLUTION\"=\"800\"\n"),
             [](Settings& s) {
                 // The header and the value name in the file differ in case from those asked for.
                 // The write replaces the value but keeps the file's spelling of both.
                 EXPECT_EQ(s.ReadInt("GameMode", "Game Resolution", 640), 800);
                 EXPECT_EQ(s.WriteInt("gamemode", "GAME resolution", 1024), 1);
             },
             File("[hkey_current_user\\software\\tessaron\\zor presentation\\GAMEMODE]",
                  "\"game RESOLUTION\"=\"1024\"\n")},
            {"bytes from 0x80 up are kept", std::nullopt,
             [](Settings& s) { EXPECT_EQ(s.WriteString("Path", "Copyright 1", "\xA3\xF3\xB9\x9C"), 1); },
             File(kPath, "\"Copyright 1\"=\"\xA3\xF3\xB9\x9C\"\n")},
            {"floats are written with six decimals", std::nullopt,
             [](Settings& s) {
                 // 1.5f is written with six decimals as "1.500000" and reads back exactly.
                 EXPECT_EQ(s.WriteFloat("Path", "Mouse Speed", 1.5f), 1);
                 EXPECT_EQ(s.ReadFloat("Path", "Mouse Speed", 3.0f), 1.5f);
             },
             File(kPath, "\"Mouse Speed\"=\"1.500000\"\n")},
    };
    // Each case gets its own temporary directory. The file sits in a cfg subdirectory so that a
    // case can make that directory read-only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir / "cfg/registry.reg";
        // Without a before text, only the directory is made, so the store starts with no file.
        if (c.before)
            dir.Write("cfg/registry.reg", *c.before);
        else
            mkdir((dir / "cfg").c_str(), 0755);
        if (c.fileMode) chmod(file.c_str(), c.fileMode);
        if (c.dirMode) chmod((dir / "cfg").c_str(), c.dirMode);
        Settings s = MakeStore(file);
        c.act(s);
        // The directory is made writable again before the checks, whatever mode the case gave it.
        chmod((dir / "cfg").c_str(), 0755);
        struct stat st;
        bool exists = stat(file.c_str(), &st) == 0;
        // The file must hold the after text if one is given, else the before text unchanged, else
        // there must be no file at all.
        if (c.after) {
            EXPECT_EQ(ReadWholeFile(file), *c.after);
        } else if (c.before) {
            EXPECT_EQ(ReadWholeFile(file), *c.before);
        } else {
            EXPECT_FALSE(exists);
        }
    }
}

// Values written through one store reach the file, so a second store made on it reads all three
// back, including a text that holds backslashes and quotes.
TEST(Settings, FileWrittenByOneStoreIsReadByAFreshOne) {
    TempDir dir;
    const std::string file = dir / "registry.reg";
    {
        Settings first = MakeStore(file);
        EXPECT_EQ(first.WriteInt("GameMode", "Game Resolution", 800), 1);
        EXPECT_EQ(first.WriteFloat("Mouse Status", "Mouse Speed", 0.25f), 1);
        EXPECT_EQ(first.WriteString("Path", "ZORDataDir", "D:\\Data \"x\"\\"), 1);
    }
    Settings next = MakeStore(file);
    EXPECT_EQ(next.ReadInt("GameMode", "Game Resolution", 640), 800);
    EXPECT_EQ(next.ReadFloat("Mouse Status", "Mouse Speed", 1.0f), 0.25f);
    char out[256];
    next.ReadString("Path", "ZORDataDir", out, "");
    EXPECT_STREQ(out, "D:\\Data \"x\"\\");
}

TEST(Settings, FileCutOffMidLineLosesNoOtherValue) {
    TempDir dir;
    const std::string full = File(kGameMode, "\"Renderer\"=\"1\"\n\"Game Resolution\"=\"800\"\n");
    const std::string cut = full.substr(0, full.size() - 5); // ends in `"Game Resolution"="8`
    dir.Write("registry.reg", cut);
    Settings s = MakeStore(dir / "registry.reg");
    EXPECT_EQ(s.ReadInt("GameMode", "Renderer", 0), 1);
    // The rewrite keeps the broken line as it was found, with a newline added after it, and
    // appends the new value.
    EXPECT_EQ(s.WriteInt("GameMode", "Player Type", 2), 1);
    EXPECT_EQ(dir.Read("registry.reg"),
              File(kGameMode, "\"Renderer\"=\"1\"\n\"Game Resolution\"=\"8\n\"Player Type\"=\"2\"\n"));
}

// Two reads of the same section give one report line for the junk line, not one per read.
TEST(Settings, UnparsableLineIsReportedOnce) {
    TempDir dir;
    ReportRedirect((dir / "report.txt").c_str());
    dir.Write("registry.reg", File(kGameMode, "junk line\n"));
    Settings s = MakeStore(dir / "registry.reg");
    s.ReadInt("GameMode", "A", 1);
    s.ReadInt("GameMode", "B", 2);
    ReportRedirect(nullptr);
    EXPECT_EQ(CountOccurrences(dir.Read("report.txt"), "junk line"), 1);
}

// The ranged reads bring a stored number to the nearest end and the reads
// of a choice replace one not among them; each such value gives one line
// naming it, and the file keeps what it holds.
TEST(Settings, ValuesOutsideTheirRangeOrChoicesAreReplacedWithOneLineEach) {
    TempDir dir;
    ReportRedirect((dir / "report.txt").c_str());
    dir.Write("registry.reg", File(kGameMode,
                                   "\"Low\"=\"-5\"\n\"High\"=\"2147483647\"\n\"In\"=\"3\"\n"
                                   "\"Speed\"=\"3.5\"\n\"Choice\"=\"9730\"\n\"Chosen\"=\"9728\"\n"));
    Settings s = MakeStore(dir / "registry.reg");
    // -5 is brought up to 0 and 2147483647 down to 2. 3 lies inside 0 to 5 and gives no line.
    EXPECT_EQ(s.ReadIntInRange("GameMode", "Low", 1, 0, 2), 0);
    EXPECT_EQ(s.ReadIntInRange("GameMode", "High", 1, 0, 2), 2);
    EXPECT_EQ(s.ReadIntInRange("GameMode", "In", 1, 0, 5), 3);
    // 3.5 is above 2.0 and becomes 2.0. Its line prints the ends of the range as 0.5 and 2.
    EXPECT_FLOAT_EQ(s.ReadFloatInRange("GameMode", "Speed", 1.0f, 0.5f, 2.0f), 2.0f);
    const auto oneOfTwo = [](int32_t v) { return v == 9728 || v == 9729; };
    SettingsKey key = s.OpenSection("GameMode");
    // 9730 fails the check and is replaced with 9729. 9728 passes and is kept without a line.
    EXPECT_EQ(s.ReadIntAccepted(key, "Choice", 9729, oneOfTwo, 9729), 9729);
    EXPECT_EQ(s.ReadIntAccepted(key, "Chosen", 9729, oneOfTwo, 9729), 9728);
    key.Close();
    ReportRedirect(nullptr);
    const std::string report = dir.Read("report.txt");
    const std::string in = "\" in HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\GameMode is ";
    EXPECT_EQ(CountOccurrences(report, "Settings: value \"Low" + in + "-5, outside 0 to 2; 0 is used\n"), 1) << report;
    EXPECT_EQ(CountOccurrences(report, "Settings: value \"High" + in + "2147483647, outside 0 to 2; 2 is used\n"), 1);
    EXPECT_EQ(CountOccurrences(report, "Settings: value \"Speed" + in + "3.5, outside 0.5 to 2; 2 is used\n"), 1);
    EXPECT_EQ(
            CountOccurrences(report, "Settings: value \"Choice" + in + "9730, not one of its choices; 9729 is used\n"),
            1);
    // There are four lines in all, because the values kept as stored, In and Chosen, give none.
    EXPECT_EQ(CountOccurrences(report, "Settings: value \""), 4) << report;
    // The clamped value stays in the file as it was stored.
    EXPECT_NE(dir.Read("registry.reg").find("\"High\"=\"2147483647\""), std::string::npos);
}

// A stored text that gives no number (none at all, or one too large for its
// type) is replaced by the default as a number outside the range is, and
// gets its line just the same; the file keeps what it holds.
TEST(Settings, RangedValuesThatAreNoNumberAreReplacedWithOneLineEach) {
    // Texts that give no int32 ("abc", an empty text, or a number beyond the int32 range either
    // way) get a line that quotes them. 257 is a number, so its line gives it unquoted and it is
    // clamped to 256.
    const struct {
        const char* stored;
        const char* line; // after "is "
    } cases[] = {
            {"abc", "\"abc\", no number from 0 to 256; 100 is used"},
            {"", "\"\", no number from 0 to 256; 100 is used"},
            {"99999999999", "\"99999999999\", no number from 0 to 256; 100 is used"},
            {"-2147483649", "\"-2147483649\", no number from 0 to 256; 100 is used"},
            {"257", "257, outside 0 to 256; 256 is used"},
    };
    const std::string in = "\" in HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\GameMode is ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        ReportRedirect((dir / "report.txt").c_str());
        // The same text is stored under three names so that one file exercises the int range read,
        // the float range read and the choice read.
        const std::string file = File(kGameMode, "\"Sound Volume\"=\"" + std::string(c.stored) + "\"\n\"Speed\"=\"" +
                                                         c.stored + "\"\n\"Choice\"=\"" + c.stored + "\"\n");
        dir.Write("registry.reg", file);
        Settings s = MakeStore(dir / "registry.reg");
        const int32_t volume = s.ReadIntInRange("GameMode", "Sound Volume", 100, 0, 256);
        s.ReadFloatInRange("GameMode", "Speed", 1.0f, 0.5f, 2.0f);
        SettingsKey key = s.OpenSection("GameMode");
        const int32_t choice = s.ReadIntAccepted(
                key, "Choice", 9729, [](int32_t v) { return v == 9729; }, 9729);
        key.Close();
        ReportRedirect(nullptr);
        const std::string report = dir.Read("report.txt");
        EXPECT_EQ(volume, std::string(c.stored) == "257" ? 256 : 100);
        EXPECT_EQ(choice, 9729);
        EXPECT_EQ(CountOccurrences(report, "Settings: value \"Sound Volume" + in + c.line + "\n"), 1) << report;
        // The Speed line is counted by its start only, because its wording depends on the text;
        // for example, 257 is a float outside 0.5 to 2.
        EXPECT_EQ(CountOccurrences(report, "Settings: value \"Speed" + in), 1) << report;
        // A text with no number at all gives no float either: its line
        // writes the float range as %g does.
        if (c.stored[0] == 0 || std::string(c.stored) == "abc") {
            EXPECT_EQ(CountOccurrences(report, "Settings: value \"Speed" + in + "\"" + c.stored +
                                                       "\", no number from 0.5 to 2; 1 is used\n"),
                      1)
                    << report;
        }
        EXPECT_EQ(CountOccurrences(report, "Settings: value \"Choice" + in), 1) << report;
        // None of these reads rewrites the file.
        EXPECT_EQ(dir.Read("registry.reg"), file);
    }
}

// The plain reads replace a text that is no number as the ranged reads do,
// and say so in the same words, once however many reads replace it: the
// number "%d" reads from the text's start is none. The file keeps what it
// holds.
TEST(Settings, PlainValuesThatAreNoNumberAreReplacedWithOneLineEach) {
    // Each int case names a setting::Value, which carries its section and name. The last two cases
    // give a number from their start, so they are used with no line: "1e400" stops at the "e" and
    // gives 1, and " 1" skips the blank.
    const struct {
        setting::Value value;
        const char* stored;
        int32_t def;
        int32_t used;
        const char* line; // after "is ", empty for none
    } ints[] = {
            {setting::kGameInWindow, "99999999999999999999999", 1, 1,
             "\"99999999999999999999999\", no number; 1 is used"},
            {setting::kRenderer, "inf", 0, 0, "\"inf\", no number; 0 is used"},
            {setting::kUse3DSound, "abc", 0, 0, "\"abc\", no number; 0 is used"},
            {setting::kPlayerType, "", 0, 0, "\"\", no number; 0 is used"},
            {setting::kPlayerType, "-2147483649", 0, 0, "\"-2147483649\", no number; 0 is used"},
            {setting::kPlayerType, "1e400", 0, 1, ""},
            {setting::kRenderer, " 1", 0, 1, ""},
    };
    // "inf", "nan" and "1e400", which is too large for a float, give no number and fall back to 1.
    // "1.5x" reads as 1.5 from its start.
    const struct {
        const char* stored;
        float used;
        const char* line;
    } floats[] = {
            {"inf", 1.0f, "\"inf\", no number; 1 is used"},
            {"1e400", 1.0f, "\"1e400\", no number; 1 is used"},
            {"nan", 1.0f, "\"nan\", no number; 1 is used"},
            {"x1", 1.0f, "\"x1\", no number; 1 is used"},
            {"1.5x", 1.5f, ""},
    };
    const std::string in = "\" in HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\";
    for (const auto& c : ints) {
        SCOPED_TRACE(std::string(c.value.name) + " = " + c.stored);
        TempDir dir;
        ReportRedirect((dir / "report.txt").c_str());
        const std::string file =
                File("[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\" + std::string(c.value.section) + "]",
                     "\"" + std::string(c.value.name) + "\"=\"" + c.stored + "\"\n");
        dir.Write("registry.reg", file);
        Settings s = MakeStore(dir / "registry.reg");
        // The second read gives the same result but adds no second report line.
        EXPECT_EQ(s.ReadInt(c.value, c.def), c.used);
        EXPECT_EQ(s.ReadInt(c.value, c.def), c.used);
        ReportRedirect(nullptr);
        const std::string report = dir.Read("report.txt");
        const std::string prefix = "Settings: value \"" + std::string(c.value.name) + in + c.value.section + " is ";
        // A case with an empty expected line must leave the report without any Settings line.
        EXPECT_EQ(CountOccurrences(report, "Settings: value \""), *c.line ? 1 : 0) << report;
        if (*c.line) {
            EXPECT_EQ(CountOccurrences(report, prefix + c.line + "\n"), 1) << report;
        }
        EXPECT_EQ(dir.Read("registry.reg"), file);
    }
    for (const auto& c : floats) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        ReportRedirect((dir / "report.txt").c_str());
        const std::string file = File(kGameMode, "\"Speed\"=\"" + std::string(c.stored) + "\"\n");
        dir.Write("registry.reg", file);
        Settings s = MakeStore(dir / "registry.reg");
        EXPECT_EQ(s.ReadFloat("GameMode", "Speed", 1.0f), c.used);
        ReportRedirect(nullptr);
        const std::string report = dir.Read("report.txt");
        EXPECT_EQ(CountOccurrences(report, "Settings: value \""), *c.line ? 1 : 0) << report;
        if (*c.line) {
            EXPECT_EQ(CountOccurrences(report, "Settings: value \"Speed" + in + "GameMode is " + c.line + "\n"), 1)
                    << report;
        }
        EXPECT_EQ(dir.Read("registry.reg"), file);
    }
}

TEST(Settings, SubKeysEnumerateInCaseInsensitiveOrder) {
    TempDir dir;
    const std::string base = "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Renderer Status";
    // Four subkey headers are written: zeta, Alpha, beta only as the parent of beta\deep, and
    // ALPHA, the same name as Alpha in another case.
    dir.Write("registry.reg", "REGEDIT4\n\n" + base + "\\zeta]\n\n" + base + "\\Alpha]\n\"dll\"=\"a.so\"\n\n" + base +
                                      "\\beta\\deep]\n\n" + base + "\\ALPHA]\n\n");
    Settings s = MakeStore(dir / "registry.reg");
    SettingsKey status = s.OpenSection("Renderer Status");
    ASSERT_TRUE(status);
    char name[49];
    // Enumeration sorts without regard to case, lists ALPHA once under its first spelling, Alpha,
    // and includes beta although only its child has a header.
    const char* expected[] = {"Alpha", "beta", "zeta"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.EnumSubKey(status, i, name, sizeof name));
        EXPECT_STREQ(name, expected[i]);
    }
    EXPECT_FALSE(s.EnumSubKey(status, 3, name, sizeof name));
    // "Alpha" needs 6 bytes with its terminator, more than the 4 given.
    char tiny[4];
    EXPECT_FALSE(s.EnumSubKey(status, 0, tiny, sizeof tiny)); // does not fit: refused

    SettingsKey alpha = s.OpenSubKey(status, "alpha");
    ASSERT_TRUE(alpha);
    char dll[49];
    s.ReadString(alpha, "dll", dll, "opengl.dll");
    EXPECT_STREQ(dll, "a.so");
    // The section and the subkey are found whatever case they are asked for in.
    SettingsKey beta = s.OpenSubKey(s.OpenSection("RENDERER STATUS"), "BETA");
    ASSERT_TRUE(beta); // exists as the parent of a deeper key
    // beta has no dll value, so the read gives the default and writes it back, creating a header
    // for beta in the spelling found in the file.
    s.ReadString(beta, "dll", dll, "opengl.dll");
    EXPECT_STREQ(dll, "opengl.dll");
    EXPECT_NE(dir.Read("registry.reg").find(base + "\\beta]\n\"dll\"=\"opengl.dll\"\n"), std::string::npos);
    // An unknown subkey yields a key that tests false.
    EXPECT_FALSE(s.OpenSubKey(status, "gamma"));
}

TEST(Settings, NumbersParseAsTheCLocaleScanDoesWithRangeChecks) {
    struct IntCase {
        const char* text;
        bool ok;
        int32_t value;
    };
    // ParseInt takes leading blanks and a sign, and its scan stops at the first character that is
    // no digit. A text with no digits, or one outside the int32 range, fails. "1,5" stops at the
    // comma and gives 1.
    const IntCase ints[] = {
            {"640", true, 640},
            {"  -12abc", true, -12},
            {"+7", true, 7},
            {"2147483647", true, INT32_MAX},
            {"-2147483648", true, INT32_MIN},
            {"2147483648", false, 0},
            {"99999999999", false, 0},
            {"abc", false, 0},
            {"", false, 0},
            {"-", false, 0},
            {"1,5", true, 1},
    };
    for (const IntCase& c : ints) {
        int32_t v = 0;
        EXPECT_EQ(Settings::ParseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    // ParseFloat fails on a value too large for a float ("1e39" is above the maximum of about
    // 3.4e38), on infinity, on NaN, on a text with no digits and on two signs. A comma ends the
    // number.
    const FloatCase floats[] = {
            {"1.500000", true, 1.5f},
            {"1,5", true, 1.0f},
            {" -0.25x", true, -0.25f},
            {"+2", true, 2.0f},
            {"1e39", false, 0},
            {"inf", false, 0},
            {"nan", false, 0},
            {"", false, 0},
            {"x1", false, 0},
            {"+-1", false, 0},
            // As "%f" reads them: hexadecimal, and too small for a float.
            {"0x10", true, 16.0f},
            {"1e-50", true, 0.0f},
    };
    for (const FloatCase& c : floats) {
        float v = 0;
        EXPECT_EQ(Settings::ParseFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// The ten characters need 11 bytes with the terminator, more than the 8 given, so the default is
// used and the file keeps the stored text.
TEST(Settings, StringLongerThanTheCallersBufferReadsAsDefault) {
    TempDir dir;
    dir.Write("registry.reg", File(kPath, "\"Name\"=\"0123456789\"\n"));
    Settings s = MakeStore(dir / "registry.reg");
    char small[8];
    s.ReadString("Path", "Name", small, "short");
    EXPECT_STREQ(small, "short");
    EXPECT_EQ(dir.Read("registry.reg"), File(kPath, "\"Name\"=\"0123456789\"\n"));
}

// DefaultPath prefers ZOR_CONFIG_DIR, then zor/ under XDG_CONFIG_HOME, then .config/zor under
// HOME. Each variable set below overrides the one before it.
TEST(Settings, DefaultFileFollowsTheConfigDirectoryVariables) {
    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"}, savedXdgConfig{"XDG_CONFIG_HOME"}, savedHome{"HOME"};
    TempDir dir;

    setenv("HOME", (dir / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("ZOR_CONFIG_DIR");
    EXPECT_EQ(os::RegistryFile::DefaultPath(), dir / "home/.config/zor/registry.reg");
    setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(os::RegistryFile::DefaultPath(), dir / "xdg/zor/registry.reg");
    setenv("ZOR_CONFIG_DIR", (dir / "zor").c_str(), 1);
    EXPECT_EQ(os::RegistryFile::DefaultPath(), dir / "zor/registry.reg");

    Settings s; // default path, looked up at the call
    s.SetNames("Tessaron", "ZOR Presentation");
    // The write goes to the file under ZOR_CONFIG_DIR, a directory the test never makes itself.
    EXPECT_EQ(s.WriteInt("GameMode", "Renderer", 1), 1);
    EXPECT_EQ(dir.Read("zor/registry.reg"), File(kGameMode, "\"Renderer\"=\"1\"\n"));
}
