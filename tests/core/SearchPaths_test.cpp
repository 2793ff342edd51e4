/*
 * Checks how InitSearchPaths builds the global search-path lists from command-line options and
 * from the Path values in Settings, and how gSearchPathIterator turns each list into directories.
 * The fixture splits a command line into an argument vector, lets InitSearchPaths take its options
 * out, then sets the base directory of gPathMacros. Each walk collects the directories the
 * iterator yields for one kind. gPathMacros, gSearchPaths and gSearchPathIterator are globals that
 * keep state from one test to the next.
 */
#include "core/SearchPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Builds the search paths from a command line and a settings file of its
// own, with "/show/" as the base directory.
class SearchPathsTest : public ::testing::Test {
protected:
    // Each test gets its own settings file and report file. The global macros, lists and iterator
    // are emptied first so that nothing carries over from an earlier test.
    void SetUp() override {
        settings.SetNames("Tessaron", "ZOR Presentation");
        settings.SetFilePath(dir / "registry.reg");
        ReportRedirect((dir / "report.txt").c_str());
        gPathMacros.Clear();
        gSearchPaths.Clear();
        gSearchPathIterator.Reset();
    }
    void TearDown() override {
        // owned holds every argument split from the command line, including those InitSearchPaths
        // takes out of vector, so each one is freed here.
        for (char* p : owned) delete[] p;
        ReportRedirect(nullptr);
        gPathMacros.Clear();
        gSearchPaths.Clear();
    }
    void Init(const char* commandLine) {
        SplitCommandLine(commandLine, &count, vector, kMaxArgs);
        owned.insert(owned.end(), vector, vector + count);
        InitSearchPaths(&count, vector, settings);
        gPathMacros.SetBaseDir("/show/");
    }
    static Strings Walk(int kind) {
        Strings out;
        gSearchPathIterator.Start(kind);
        while (const char* dir = gSearchPathIterator.Next()) out.push_back(dir);
        return out;
    }
    Strings Remaining() const {
        Strings out;
        for (int i = 0; vector[i]; ++i) out.push_back(vector[i]);
        return out;
    }
    std::string ReportText() { return dir.Read("report.txt"); }

    TempDir dir;
    Settings settings;
    int count = 0;
    char* vector[kMaxArgs] = {};
    std::vector<char*> owned;
};

} // namespace

TEST_F(SearchPathsTest, DefaultsWalkBelowTheBaseDirectoryAndKeepUndefinedMacros) {
    Init("/opt/zor/zor PREZ.BSP");
    // Elements ending in "/" are used as given, and "." gets a backslash. $(zor) stays unexpanded
    // because nothing defines it, and an unknown kind yields nothing. $(START) expands to the
    // program's directory, /opt/zor/.
    EXPECT_EQ(Walk(SEARCH_MODEL), (Strings{"/show/model/", "/show/$(zor)/model/"}));
    EXPECT_EQ(Walk(SEARCH_KEL), (Strings{"/show/data/", "/show/$(zor)/data/", "/show/.\\"}));
    EXPECT_EQ(Walk(-1), Strings{});
    EXPECT_EQ(Remaining(), (Strings{"/opt/zor/zor", "PREZ.BSP"}));
    // The settings values are created with their defaults.
    char text[256];
    settings.ReadString("Path", "RecorderPath", text, "");
    EXPECT_STREQ(text, "recorder/;$(zor)/recorder/;.");
    EXPECT_EQ(gPathMacros.Expand("$(START)x", 0), std::string("/opt/zor/x"));
}

TEST_F(SearchPathsTest, TwoModelOptionsGoInFrontLastFirst) {
    Init("zor -model A -MODEL B PREZ.BSP");
    // The option name matches in either case. Each value goes in front of the list, so B, given
    // last, comes first, and both options are taken out of the vector.
    EXPECT_EQ(gSearchPaths.lists[SEARCH_MODEL], "B;A;model/;$(zor)/model/");
    EXPECT_EQ(Walk(SEARCH_MODEL), (Strings{"/show/B\\", "/show/A\\", "/show/model/", "/show/$(zor)/model/"}));
    EXPECT_EQ(Remaining(), (Strings{"zor", "PREZ.BSP"}));
}

TEST_F(SearchPathsTest, ElementsFromTheSettings) {
    struct Case {
        const char* list;
        Strings walk;
    };
    // An element without a trailing separator gets a backslash. An empty element between two
    // semicolons is the base directory, and a trailing ";" adds no element.
    const Case cases[] = {
            // An empty first element is the base directory itself.
            {";x", {"/show\\", "/show/x\\"}},
            // A leading backslash stays the separator after the base directory.
            {"\\models;a;;b;", {"/show\\models\\", "/show/a\\", "/show\\", "/show/b\\"}},
            // Absolute Linux paths and drive letters are used as given.
            {"/srv/models;C:\\ZOR\\model", {"/srv/models\\", "C:\\ZOR\\model\\"}},
            {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        settings.WriteString("Path", "ModelPath", c.list);
        Init("zor");
        EXPECT_EQ(Walk(SEARCH_MODEL), c.walk);
    }
}

TEST_F(SearchPathsTest, DefinedMacrosExpandWithAbsoluteValuesUsedAsGiven) {
    Init("zor -def zor=/srv/zor -model /srv/models -def NOEQUALS -def empty= -def LONG=/a/long/directory");
    // An absolute macro value replaces the base directory, so $(zor)/model/ becomes
    // /srv/zor/model/. $(long) finds LONG because macro names ignore case.
    EXPECT_EQ(Walk(SEARCH_MODEL), (Strings{"/srv/models\\", "/show/model/", "/srv/zor/model/"}));
    EXPECT_EQ(Remaining(), Strings{"zor"});
    EXPECT_EQ(gPathMacros.Expand("$(long)+$(LONG)", 0), std::string("/a/long/directory+/a/long/directory"));
    // The options without a value after "=" defined nothing.
    EXPECT_EQ(gPathMacros.Expand("$(noequals)$(empty)", 0), std::string("$(noequals)$(empty)"));
}

TEST_F(SearchPathsTest, MacrosThatNeverEndAreRefusedWithAReportLine) {
    struct Case {
        const char* commandLine;
    };
    const Case cases[] = {
            {"zor -def A=$(A)"},
            {"zor -def A=$(A)x"},
            {"zor -def A=$(B) -def B=$(A)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        gPathMacros.Clear();
        settings.WriteString("Path", "ModelPath", "$(a)/model;plain");
        Init(c.commandLine);
        // The element that uses the refused macro is dropped, since $(a) names A whatever its
        // case, and only "plain" is walked.
        EXPECT_EQ(Walk(SEARCH_MODEL), Strings{"/show/plain\\"});
        EXPECT_EQ(gPathMacros.Expand("$(A)", 0), nullptr);
    }
    EXPECT_NE(ReportText().find("do not come to an end"), std::string::npos);
}

TEST_F(SearchPathsTest, PathsThatDoNotFitAreRefusedNotCut) {
    Init("zor");
    gPathMacros.Define("$(big)", std::string(300, 'd').c_str());
    std::string many;
    for (int i = 0; i < 7; ++i) many += "$(big)";
    // Seven 300-character values make 2100 characters, which is too many. Cut to the first six
    // "$(big)" (36 characters), they make 1800 characters, which come after the base directory
    // when the second argument is 1.
    EXPECT_EQ(gPathMacros.Expand(many.c_str(), 0), nullptr); // 2100 characters
    many.resize(6 * 6);
    const char* fits = gPathMacros.Expand(many.c_str(), 1);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(std::string(fits), "/show/" + std::string(1800, 'd'));

    std::string longElement(1100, 'e');
    gSearchPaths.lists[SEARCH_DATA] = longElement + ";ok";
    // The 1100-character element is skipped with a report line, and the walk goes on to "ok".
    EXPECT_EQ(Walk(SEARCH_DATA), Strings{"/show/ok\\"});
    EXPECT_NE(ReportText().find("is skipped"), std::string::npos);
}
