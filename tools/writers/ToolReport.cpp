/*
 * Redirects the engine's report to a unique temporary file made by mkstemp in TMPDIR or /tmp; if
 * that fails it goes to /dev/null and path_ stays empty, so CopyToStderr prints nothing.
 */
#include "writers/ToolReport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/Report.h"

ToolReport::ToolReport() {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zor_tool_report_XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        ReportRedirect("/dev/null");
        return;
    }
    ::close(fd);
    path_ = path;
    ReportRedirect(path_.c_str());
}

ToolReport::~ToolReport() {
    // Redirected first so that no report line goes to the file once it is removed.
    ReportRedirect("/dev/null");
    if (!path_.empty()) std::remove(path_.c_str());
}

void ToolReport::CopyToStderr() const {
    if (path_.empty()) return;
    FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) return;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) std::fwrite(buffer, 1, n, stderr);
    std::fclose(f);
}
