// The report of a command-line tool: the engine's report lines go to a
// temporary file of the tool's own (never to the program's report file),
// and a tool that fails copies them to stderr, where they say why.
#pragma once
#include <string>

class ToolReport {
public:
    ToolReport();
    ~ToolReport(); // removes the file
    ToolReport(const ToolReport&) = delete;
    ToolReport& operator=(const ToolReport&) = delete;

    // Every line reported so far, to stderr.
    void CopyToStderr() const;

private:
    std::string path_;
};
