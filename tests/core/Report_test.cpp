#include "core/Report.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/DebugSink.h"
#include "support/FileSizeLimit.h"
#include "support/Needs.h"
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

// A link at the report's path (to a file of the user's, planted or left)
// would have that file emptied and overwritten: it is refused as a FIFO is,
// and the file keeps what it holds.
TEST(Report, ALinkAtTheReportPathIsRefusedWithALineOnStandardError) {
    TempDir dir;
    dir.Write("notes.txt", "the user's own\n");
    const std::string link = dir / "RAPORT.TXT";
    ASSERT_EQ(::symlink((dir / "notes.txt").c_str(), link.c_str()), 0);
    ReportRedirect(link.c_str());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) Report("line %d", i);
    const std::string told = testing::internal::GetCapturedStderr();
    ReportRedirect(nullptr);
    EXPECT_EQ(dir.Read("notes.txt"), "the user's own\n");
    EXPECT_EQ(told, "Report file " + link + " cannot be opened: not a regular file; no report is written\n");
}

// Standard error into a pipe while it lives (a capture into a file would
// meet the file size limit of the test itself).
class StderrPipe {
public:
    StderrPipe() {
        std::fflush(stderr);
        if (::pipe(fds_) != 0) return;
        saved_ = ::dup(2);
        ::dup2(fds_[1], 2);
    }
    ~StderrPipe() { Take(); }
    // Ends the capture; what was written.
    std::string Take() {
        if (saved_ < 0) return {};
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(fds_[1]);
        saved_ = -1;
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        ::close(fds_[0]);
        return text;
    }

private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
};

// A full drive C: the lines that cannot be written are lost, standard
// error says so once, and a line written after room was made is kept.
TEST(Report, LinesThatCannotBeWrittenAreToldOnceOnStandardError) {
    const struct {
        const char* name;
        std::string before; // written before the disk is full
    } cases[] = {{"full from the start", ""}, {"full after a line", "first\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "RAPORT.TXT";
        ReportRedirect(path.c_str());
        if (!c.before.empty()) Report("%s", "first");
        StderrPipe captured;
        {
            FileSizeLimit full(c.before.size());
            if (!full.Set()) {
                captured.Take();
                ReportRedirect(nullptr);
                SKIP_MISSING() << "no file size limit can be set";
            }
            for (int i = 0; i < 3; ++i) Report("lost %d", i);
        }
        Report("%s", "after");
        const std::string told = captured.Take();
        ReportRedirect(nullptr);
        EXPECT_EQ(told, "Report file " + path + " cannot be written: File too large; report lines are lost\n");
        EXPECT_EQ(dir.Read("RAPORT.TXT"), c.before + "after\n");
    }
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
