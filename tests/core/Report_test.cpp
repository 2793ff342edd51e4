#include "core/Report.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A FIFO at the report's path would take the lines until its buffer is
// full and then hold the program in a write for ever: it is refused, and
// standard error says so once.
TEST(Report, AFifoAtTheReportPathIsRefusedWithALineOnStandardError) {
    TempDir dir;
    const std::string fifo = dir / "RAPORT.TXT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReportRedirect(fifo.c_str());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) Report("line %d", i);
    const std::string told = testing::internal::GetCapturedStderr();
    ReportRedirect(nullptr);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
    EXPECT_EQ(told, "Report file " + fifo + " cannot be opened: not a regular file; no report is written\n");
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
