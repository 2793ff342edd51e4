#include "os/Path.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "os/ProgramNames.h"

namespace fs = std::filesystem;

namespace os {
namespace {

// The drive a path rooted without a drive letter is on.
constexpr char kCurrentDrive = 'C';

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The entry of dir whose name equals name without regard to case; exact
// spelling wins, else the first in sorted order. Empty when there is none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec);
    if (ec) return {};
    std::vector<std::string> matches;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        if (entry == name) return entry;
        if (EqualNoCase(entry, name)) matches.push_back(entry);
    }
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// The rest of a drive path after its root, with "." and ".." taken by name
// as the system these paths come from takes them: ".." drops the name
// before it and, at the drive's root, stays there, so a drive path never
// leads outside its drive's folder. A closing separator is kept.
std::string WithinDrive(const std::string& rest) {
    std::vector<std::string> names;
    for (size_t pos = 0; pos < rest.size();) {
        size_t next = rest.find('/', pos);
        if (next == std::string::npos) next = rest.size();
        const std::string name = rest.substr(pos, next - pos);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        pos = next + 1;
    }
    std::string result;
    for (const std::string& name : names) {
        if (!result.empty()) result += '/';
        result += name;
    }
    if (!result.empty() && rest.back() == '/') result += '/';
    return result;
}

} // namespace

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

std::string DriveRoot(char letter) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::string var = std::string("ZOR_DRIVE_") + upper;
    std::string dataHome = EnvOr("XDG_DATA_HOME", HomeDirectory() + "/.local/share");
    std::string fallback = dataHome + "/" + names::kFolder + "/drive_" + lower + "/";
    return WithSlash(EnvOr(var.c_str(), fallback));
}

std::string ResolvePath(const std::string& enginePath) {
    std::string p = enginePath;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        p = DriveRoot(p[0]) + WithinDrive(p.substr(2));
    } else if (!enginePath.empty() && enginePath[0] == '\\') {
        // Rooted without a drive letter: the root of the current drive,
        // which is the program's drive C. A leading '/' stays a Linux path.
        p = DriveRoot(kCurrentDrive) + WithinDrive(p.substr(1));
    }
    std::error_code ec;
    if (p.empty() || fs::exists(p, ec)) return p;

    // Walk the components, matching each without regard to case.
    std::string result;
    size_t pos = 0;
    if (p.front() == '/') {
        result.assign(1, '/');
        pos = 1;
    }
    bool missing = false;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string comp = p.substr(pos, next - pos);
        if (!comp.empty()) {
            std::string actual = comp;
            if (!missing && comp != "." && comp != "..") {
                std::string dir = result.empty() ? "." : result;
                if (!fs::exists(result + comp, ec)) {
                    std::string found = FindNoCase(dir, comp);
                    if (found.empty())
                        missing = true;
                    else
                        actual = found;
                }
            }
            result += actual;
            if (next < p.size()) result += '/';
        }
        if (next >= p.size()) break;
        pos = next + 1;
    }
    return result;
}

bool CreateParentDirectories(const std::string& linuxPath) {
    fs::path parent = fs::path(linuxPath).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(parent, ec)) return true;
    fs::create_directories(parent, ec);
    std::error_code made;
    if (fs::is_directory(parent, made)) return true;
    // Something other than a directory on the way: never "it exists", which
    // CreateNewFile keeps for an entry at the file's own name.
    errno = ec && ec.value() != EEXIST ? ec.value() : ENOTDIR;
    return false;
}

int OpenRegularFile(const std::string& linuxPath, int flags, unsigned mode) {
    const int fd = ::open(linuxPath.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        // A FIFO without a reader (or a device without its hardware) answers
        // a write open that does not wait so: no regular file either; nor is
        // a link at the name when links are not followed.
        const int err = errno;
        struct stat at;
        const bool link =
                err == ELOOP && (flags & O_NOFOLLOW) && ::lstat(linuxPath.c_str(), &at) == 0 && S_ISLNK(at.st_mode);
        errno = err == ENXIO || link ? EINVAL : err;
        return -1;
    }
    struct stat st;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    if (!err) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) err = errno;
    }
    if (!err && (flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) err = errno;
    if (err) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

std::string OpenErrorText(int err) { return err == EINVAL ? "not a regular file" : std::strerror(err); }

FILE* OpenFile(const std::string& enginePath, const char* mode) {
    const std::string path = ResolvePath(enginePath);
    const std::string m = mode ? mode : "r";
    const bool update = m.find('+') != std::string::npos;
    int flags = 0;
    switch (m.empty() ? 'r' : m[0]) {
        case 'w':
            flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            break;
        default:
            flags = update ? O_RDWR : O_RDONLY;
            break;
    }
    // A write never goes through a link at the name: it would empty or
    // change whatever file the link points to.
    if (m.find_first_of("wa+") != std::string::npos) flags |= O_NOFOLLOW;
    if ((flags & O_CREAT) && !CreateParentDirectories(path)) return nullptr;
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, m.c_str());
    if (!f) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

FILE* CreateNewFile(const std::string& enginePath) {
    const std::string path = ResolvePath(enginePath);
    // A name that ends in a separator names a folder; making its parents
    // would only make the folder.
    if (!path.empty() && path.back() == '/') {
        errno = EISDIR;
        return nullptr;
    }
    if (!CreateParentDirectories(path)) return nullptr;
    // O_EXCL fails on any entry at the name, a link included (it is not
    // followed, even when it points nowhere).
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

bool FileExists(const std::string& enginePath) {
    std::error_code ec;
    return fs::is_regular_file(ResolvePath(enginePath), ec);
}

} // namespace os
