// The report file: start-up progress, screen changes and failures, one
// line per call, to "C:\RAPORT_ZOR_PREZ.TXT" (resolved by the platform
// layer). The file is emptied by the first write of each run.
#pragma once
#include <cstdarg>

extern const char* gReportPath;
extern const char* gReportTitle;

// Writes one formatted line (cut at 1023 characters) and flushes it. A line
// that cannot be written (a full disk) is lost; standard error says so once.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportV(const char* format, va_list args);

// Closes the report file and points the next write at another path, so
// tests can start a fresh report. Null restores the default path.
void ReportRedirect(const char* enginePath);
