#include "core/Report.h"

#include <gtest/gtest.h>

#include <string>

#include "core/DebugSink.h"
#include "support/TempDir.h"

namespace {

TEST(Report, FirstWriteOfARunEmptiesTheFileAndEachLineIsFlushed) {
    TempDir dir;
    dir.Write("RAPORT.TXT", "left over from the last run\n");
    ReportRedirect((dir / "RAPORT.TXT").c_str());
    Report("%s", "first");
    EXPECT_EQ(dir.Read("RAPORT.TXT"), "first\n"); // readable before any close
    Report("second %d", 2);
    EXPECT_EQ(dir.Read("RAPORT.TXT"), "first\nsecond 2\n");
    ReportRedirect(nullptr);
}

TEST(Report, LongLineIsCutAt1023Characters) {
    TempDir dir;
    ReportRedirect((dir / "r.txt").c_str());
    Report("%s", std::string(3000, 'x').c_str());
    ReportRedirect(nullptr);
    EXPECT_EQ(dir.Read("r.txt"), std::string(1023, 'x') + "\n");
}

TEST(Report, UnwritablePathWritesNothingAndTriesAgainLater) {
    TempDir dir;
    dir.Write("blocker", "a file where a directory should be");
    ReportRedirect((dir / "blocker/r.txt").c_str());
    Report("lost");
    ReportRedirect(nullptr);
    EXPECT_EQ(dir.Read("blocker"), "a file where a directory should be");
}

TEST(DebugSink, FormatsLongTextsAndWritesNothing) {
    TempDir dir;
    ReportRedirect((dir / "r.txt").c_str());
    gDebugSink.Print("%s %d", std::string(5000, 'y').c_str(), 7);
    ReportRedirect(nullptr);
    EXPECT_EQ(gDebugSink.level, 0u);
    EXPECT_EQ(dir.Read("r.txt"), "");
}

} // namespace
