// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#pragma once
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file below the directory (creating its directories).
    void Write(const std::string& name, const std::string& contents) const;
    // Reads a whole file below the directory; empty when missing.
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};

// Reads a whole file; empty when missing.
std::string ReadWholeFile(const std::string& path);
