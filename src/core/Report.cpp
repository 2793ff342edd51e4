#include "core/Report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdio_ext.h>
#include <string>

#include "os/Path.h"

const char* gReportPath = "C:\\RAPORT_ZOR_PREZ.TXT";
const char* gReportTitle = "ZOR Presentation Engine Raport";

namespace {
const char* const kDefaultReportPath = "C:\\RAPORT_ZOR_PREZ.TXT";
FILE* gReportFile = nullptr;
std::string gRedirectedPath;
// The report file could not be opened and standard error was told so.
bool gOpenFailureTold = false;
// A line could not be written (a full disk) and standard error was told so.
bool gWriteFailureTold = false;
} // namespace

void ReportV(const char* format, va_list args) {
    if (!gReportFile) {
        gReportFile = os::OpenFile(gReportPath, "w+");
        if (!gReportFile) {
            // The line that says why cannot go to the report itself.
            if (!gOpenFailureTold)
                std::fprintf(stderr, "Report file %s cannot be opened: %s; no report is written\n", gReportPath,
                             os::OpenErrorText(errno).c_str());
            gOpenFailureTold = true;
            return; // the next call tries again
        }
    }
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    errno = 0;
    const bool written = std::fprintf(gReportFile, "%s\n", buffer) >= 0;
    if (std::fflush(gReportFile) == 0 && written) return;
    const int err = errno;
    // What is left of the line is dropped, so a later line (room made on
    // the disk) does not bring a stale piece with it; the next line tries
    // again.
    std::clearerr(gReportFile);
    __fpurge(gReportFile);
    if (!gWriteFailureTold)
        std::fprintf(stderr, "Report file %s cannot be written: %s; report lines are lost\n", gReportPath,
                     err ? std::strerror(err) : "write failed");
    gWriteFailureTold = true;
}

void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportV(format, args);
    va_end(args);
}

void ReportRedirect(const char* enginePath) {
    gOpenFailureTold = gWriteFailureTold = false;
    if (gReportFile) {
        std::fclose(gReportFile);
        gReportFile = nullptr;
    }
    if (enginePath) {
        gRedirectedPath = enginePath;
        gReportPath = gRedirectedPath.c_str();
    } else {
        gReportPath = kDefaultReportPath;
    }
}
