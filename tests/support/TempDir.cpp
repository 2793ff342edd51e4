/*
 * Makes a fresh, uniquely named directory under the system temp directory for each test, and
 * removes it with everything inside when it goes.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string templ = (fs::temp_directory_path() / "zor-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so templ then holds the real path.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner permissions go back on first, so a test that took them away does not block the
    // removal; errors are ignored.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& contents) const {
    fs::path p = fs::path(path_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
}

std::string TempDir::Read(const std::string& name) const { return ReadWholeFile(path_ + "/" + name); }

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
