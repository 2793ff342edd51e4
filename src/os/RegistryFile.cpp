#include "os/RegistryFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <utility>

#include "os/Path.h"

namespace os {
namespace {

// A settings file larger than this is not one the program wrote.
constexpr size_t kMaxFileSize = 16u << 20;
const char* const kHeader = "REGEDIT4";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(Lower(a[i]));
        unsigned char y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) --end;
    return s.substr(0, end);
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string Escape(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing
// quote. Only \\ and \" are escapes; anything else makes the line unreadable.
bool ReadQuoted(const std::string& s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (size_t i = pos + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return false;
            c = s[++i];
        }
        out += c;
    }
    return false; // no closing quote: a line cut short
}

// The type of a non-string value ("dword:", "hex:", "hex(n):"), or kRegNone.
uint32_t OtherType(const std::string& rhs) {
    if (rhs.rfind("dword:", 0) == 0) return kRegDword;
    if (rhs.rfind("hex:", 0) == 0) return kRegBinary;
    if (rhs.rfind("hex(", 0) == 0) {
        size_t close = rhs.find("):");
        if (close == std::string::npos || close == 4) return kRegNone;
        uint32_t type = 0;
        for (size_t i = 4; i < close; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(rhs[i])) || type > 0xFFFF) return kRegNone;
            type = type * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(rhs[i]))
                                                             ? rhs[i] - '0'
                                                             : Lower(rhs[i]) - 'a' + 10);
        }
        // Text stored in hex form is still no text the store can read.
        return type == kRegString ? kRegBinary : type;
    }
    return kRegNone;
}

RegistryFile::Key* FindKey(RegistryFile::Document& doc, const std::string& path) {
    for (auto& key : doc.keys)
        if (EqualNoCase(key.path, path)) return &key;
    return nullptr;
}

RegistryFile::Entry* FindEntry(RegistryFile::Key& key, const std::string& name) {
    for (auto& e : key.entries)
        if (e.kind != RegistryFile::Entry::Unparsed && EqualNoCase(e.name, name)) return &e;
    return nullptr;
}

// Whether some key lies below path (so path exists as their parent).
bool HasKeysBelow(const RegistryFile::Document& doc, const std::string& path) {
    const std::string prefix = path + "\\";
    for (const auto& key : doc.keys)
        if (key.path.size() > prefix.size() && EqualNoCase(key.path.substr(0, prefix.size()), prefix)) return true;
    return false;
}

// path in the spelling the file already uses for its leading components, so
// a key created under a known one keeps that one's first spelling.
std::string Spelled(const RegistryFile::Document& doc, const std::string& path) {
    size_t best = 0;
    std::string spelling;
    for (const auto& key : doc.keys) {
        size_t n = std::min(key.path.size(), path.size());
        size_t common = 0;
        while (common < n && Lower(key.path[common]) == Lower(path[common])) ++common;
        // Whole components only.
        auto boundary = [&](size_t b) {
            return (b == key.path.size() || key.path[b] == '\\') && (b == path.size() || path[b] == '\\');
        };
        while (common > 0 && !boundary(common)) --common;
        if (common > best) {
            best = common;
            spelling = key.path.substr(0, common);
        }
    }
    return spelling + path.substr(best);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the chain of symbolic links that path starts leads (the last
// component only: directories on the way are followed by every call anyway).
// A link to a missing file leads to that file, which a save creates.
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        path = target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    return path;
}

// Temporary files are ".<name>.<pid>.XXXXXX"; the process id tells whether
// the save that made one can still be running.
std::string TemporaryPrefix(const std::string& target) { return DirectoryOf(target) + "/." + BaseName(target) + "."; }

// Whether name (in the target's directory) is a temporary file of a save
// that can no longer finish. Without a process id (an older name) only an
// old file counts.
bool IsStaleTemporary(const std::string& name, const std::string& base, const struct stat& st) {
    const std::string prefix = "." + base + ".";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    const std::string rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) return rest.size() == 6 && std::time(nullptr) - st.st_mtime > 600;
    if (dot == 0 || rest.size() - dot - 1 != 6 || rest.find_first_not_of("0123456789") != dot) return false;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

RegistryFile::RegistryFile(std::string path) : path_(std::move(path)) { writableProbe_ = PermissionBitsAllowWriting; }

std::string RegistryFile::DefaultPath() {
    const char* dir = std::getenv("ZOR_CONFIG_DIR");
    if (dir && *dir) return std::string(dir) + "/registry.reg";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/zor/registry.reg";
    std::string home;
    const char* h = std::getenv("HOME");
    if (h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/zor/registry.reg";
}

void RegistryFile::SetPath(std::string path) { path_ = std::move(path); }

std::string RegistryFile::Path() const { return path_.empty() ? DefaultPath() : path_; }

void RegistryFile::SetReporter(std::function<void(const std::string&)> reporter) { reporter_ = std::move(reporter); }

void RegistryFile::SetWritableProbe(std::function<bool(const std::string&)> probe) {
    writableProbe_ = probe ? std::move(probe) : PermissionBitsAllowWriting;
}

bool RegistryFile::PermissionBitsAllowWriting(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    bool inGroup = st.st_gid == ::getegid();
    if (!inGroup) {
        gid_t groups[256];
        int n = ::getgroups(256, groups);
        for (int i = 0; i < n && !inGroup; ++i) inGroup = groups[i] == st.st_gid;
    }
    if (inGroup) return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

void RegistryFile::ReportOnce(const std::string& line) {
    if (!reported_.insert(line).second) return;
    if (reporter_) reporter_(line);
}

void RegistryFile::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

std::string RegistryFile::Target() const { return FollowLinks(Path()); }

bool RegistryFile::Writable(const std::string& path) {
    if (readOnly_) return true; // never written: only whether it can be read matters
    if (Exists(path)) return writableProbe_(path) && writableProbe_(DirectoryOf(path));
    // The directories on the way are created by the first write: the nearest
    // one that exists decides.
    std::string dir = DirectoryOf(path);
    while (!Exists(dir) && dir != "/" && dir != ".") dir = DirectoryOf(dir);
    return writableProbe_(dir);
}

void RegistryFile::RemoveStaleTemporaries() {
    if (readOnly_) return;
    const std::string target = Target();
    const std::string dirPath = DirectoryOf(target), base = BaseName(target);
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* d = ::readdir(dir)) {
        struct stat st;
        const std::string name = d->d_name;
        if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && IsStaleTemporary(name, base, st))
            stale.push_back(name);
    }
    ::closedir(dir);
    for (const auto& name : stale) ::unlink((dirPath + "/" + name).c_str());
}

RegistryFile::Stamp RegistryFile::StampOf(const std::string& path) {
    struct stat st;
    Stamp s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = static_cast<uint64_t>(st.st_size);
    s.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

bool RegistryFile::Current() {
    const std::string path = Path();
    if (!Writable(FollowLinks(path))) {
        docKept_ = false;
        doc_ = Document{};
        return false;
    }
    if (swept_.insert(path).second) RemoveStaleTemporaries();
    const Stamp stamp = StampOf(path);
    if (!docKept_ || docPath_ != path || !(docStamp_ == stamp)) {
        // The stamp is taken before the read: a change in between shows as a
        // changed stamp at the next call, which reads again.
        docResult_ = Load(doc_);
        docPath_ = path;
        docStamp_ = stamp;
        docKept_ = true;
    }
    return docResult_ != LoadResult::Refused;
}

bool RegistryFile::Parse(const std::string& text, Document& doc) {
    doc = Document{};
    if (text.empty()) return true; // an empty file holds nothing to lose
    if (text.find('\0') != std::string::npos) return false;

    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Line ends of either kind; carriage returns at the end of a line
        // are never content (a line kept as it was is written with "\n").
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    std::string first = TrimRight(lines[0]);
    if (first.rfind("\xEF\xBB\xBF", 0) == 0) first.erase(0, 3);
    if (first != kHeader) return false;

    Key* current = nullptr;
    // Keys by their lower-case path, so a file of many keys parses in one pass.
    std::unordered_map<std::string, size_t> keyIndex;
    auto lowerPath = [](std::string p) {
        for (char& c : p) c = Lower(c);
        return p;
    };
    auto addUnparsed = [&](const std::string& line) {
        if (current) {
            Entry e;
            e.raw.push_back(line);
            current->entries.push_back(std::move(e));
        } else {
            doc.leading.push_back(line);
        }
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string trimmed = TrimRight(line);
        if (trimmed.empty()) continue;
        if (trimmed[0] == '[' && trimmed.back() == ']' && trimmed.size() > 2) {
            std::string path = trimmed.substr(1, trimmed.size() - 2);
            auto [at, added] = keyIndex.emplace(lowerPath(path), doc.keys.size());
            if (added) doc.keys.push_back(Key{path, {}});
            current = &doc.keys[at->second];
            continue;
        }
        Entry e;
        size_t pos = 0;
        if (!current || !ReadQuoted(trimmed, pos, e.name) || pos >= trimmed.size() || trimmed[pos] != '=') {
            addUnparsed(line);
            continue;
        }
        ++pos;
        if (pos < trimmed.size() && trimmed[pos] == '"') {
            if (!ReadQuoted(trimmed, pos, e.text) || pos != trimmed.size()) {
                addUnparsed(line);
                continue;
            }
            e.kind = Entry::String;
            e.type = kRegString;
        } else {
            e.type = OtherType(trimmed.substr(pos));
            if (e.type == kRegNone) {
                addUnparsed(line);
                continue;
            }
            e.kind = Entry::Other;
            e.raw.push_back(line);
            // Long binary values go on over lines that end with a backslash.
            auto goesOn = [](const std::string& l) {
                std::string t = TrimRight(l);
                return !t.empty() && t.back() == '\\';
            };
            // A blank line ends the value whatever came before: the blank line
            // written after every key must not join a value cut short at
            // the end of the file when the file is read again.
            while (goesOn(e.raw.back()) && i + 1 < lines.size() && !TrimRight(lines[i + 1]).empty())
                e.raw.push_back(lines[++i]);
        }
        if (FindEntry(*current, e.name)) {
            // A second value of the same name: the first one counts; keep the
            // line as it is.
            Entry dup;
            dup.raw = e.raw.empty() ? std::vector<std::string>{line} : e.raw;
            current->entries.push_back(std::move(dup));
            continue;
        }
        current->entries.push_back(std::move(e));
    }
    return true;
}

std::string RegistryFile::Format(const Document& doc) {
    std::string out = kHeader;
    out += "\n\n";
    for (const auto& line : doc.leading) out += line + "\n";
    if (!doc.leading.empty()) out += "\n";
    for (const auto& key : doc.keys) {
        out += "[" + key.path + "]\n";
        for (const auto& e : key.entries) {
            if (e.kind == Entry::String) {
                out += "\"" + Escape(e.name) + "\"=\"" + Escape(e.text) + "\"\n";
            } else {
                for (const auto& line : e.raw) out += line + "\n";
                // A value cut short after a continuation backslash stays cut:
                // without a blank line the next entry would join it when the
                // file is read again, and that entry would be lost.
                const std::string last = e.raw.empty() ? std::string() : TrimRight(e.raw.back());
                if (!last.empty() && last.back() == '\\') out += "\n";
            }
        }
        out += "\n";
    }
    return out;
}

RegistryFile::LoadResult RegistryFile::Load(Document& doc) {
    doc = Document{};
    const std::string path = Path();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return LoadResult::Missing;
        ReportOnce("Settings file " + path + " cannot be read: " + std::strerror(errno));
        return LoadResult::Refused;
    }
    if (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileSize) {
        ReportOnce("Settings file " + path + " is no registry export; it is left as it is");
        return LoadResult::Refused;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ReportOnce("Settings file " + path + " cannot be read: " + std::strerror(errno));
        return LoadResult::Refused;
    }
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kMaxFileSize) text.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        ReportOnce("Settings file " + path + " cannot be read");
        return LoadResult::Refused;
    }
    if (text.size() > kMaxFileSize || !Parse(text, doc)) {
        doc = Document{};
        ReportOnce("Settings file " + path + " is no registry export; it is left as it is");
        return LoadResult::Refused;
    }
    auto reportLine = [&](const std::string& line) {
        ReportOnce("Settings file " + path + ": line not understood, kept as it is: " + line);
    };
    for (const auto& line : doc.leading) reportLine(line);
    for (const auto& key : doc.keys)
        for (const auto& e : key.entries)
            if (e.kind == Entry::Unparsed)
                for (const auto& line : e.raw) reportLine(line);
    return LoadResult::Loaded;
}

bool RegistryFile::Save() {
    const std::string path = Path();
    const std::string target = FollowLinks(path);
    auto fail = [&](const std::string& why) {
        docKept_ = false;
        ReportOnce("Settings file " + path + " cannot be written: " + why);
        return false;
    };
    if (readOnly_) return fail("the store is read-only");
    if (!CreateParentDirectories(target)) return fail("its directory cannot be made");
    std::string temp = TemporaryPrefix(target) + std::to_string(::getpid()) + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    mode_t mode = (::stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0600;
    std::string text = Format(doc_);
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0)
            ok = false;
        else
            done += static_cast<size_t>(w);
    }
    int err = ok ? 0 : errno;
    if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    docPath_ = path;
    docStamp_ = StampOf(path);
    docResult_ = LoadResult::Loaded;
    return true;
}

bool RegistryFile::Commit() {
    if (batchDepth_ == 0) return Save();
    batchChanged_ = true;
    return true;
}

void RegistryFile::BeginBatch() {
    // A batch begun inside another joins it: the outermost one reads and writes.
    if (batchDepth_++ > 0) return;
    batchChanged_ = false;
    batchUsable_ = Current() && !readOnly_ && Writable(Path());
}

bool RegistryFile::EndBatch() {
    if (batchDepth_ == 0) return false;
    if (--batchDepth_ > 0) return batchUsable_;
    if (!batchUsable_) {
        // Nothing of the batch may stay in memory: the file holds none of it.
        docKept_ = false;
        return false;
    }
    return !batchChanged_ || Save();
}

bool RegistryFile::Usable() { return Current(); }

bool RegistryFile::KeyExists(const std::string& key) {
    if (!Current()) return false;
    return FindKey(doc_, key) != nullptr || HasKeysBelow(doc_, key);
}

bool RegistryFile::CreateKey(const std::string& key) {
    if (key.empty() || HasLineBreak(key)) return false;
    if (!Current()) return false;
    if (FindKey(doc_, key) || HasKeysBelow(doc_, key)) return true;
    if (readOnly_) return false;
    doc_.keys.push_back(Key{Spelled(doc_, key), {}});
    return Commit();
}

RegistryFile::Value RegistryFile::Get(const std::string& key, const std::string& name) {
    if (!Current()) return {};
    Key* k = FindKey(doc_, key);
    if (!k) return {};
    Entry* e = FindEntry(*k, name);
    if (!e) return {};
    Value v;
    v.type = e->type;
    if (e->kind == Entry::String) v.text = e->text;
    return v;
}

bool RegistryFile::SetString(const std::string& key, const std::string& name, const std::string& text) {
    if (key.empty() || HasLineBreak(key) || HasLineBreak(name) || HasLineBreak(text)) return false;
    if (!Current() || readOnly_) return false;
    Key* k = FindKey(doc_, key);
    if (!k) {
        doc_.keys.push_back(Key{Spelled(doc_, key), {}});
        k = &doc_.keys.back();
    }
    Entry* e = FindEntry(*k, name);
    if (e && e->kind == Entry::String && e->text == text) return true; // nothing changes
    if (!e) {
        k->entries.push_back(Entry{});
        e = &k->entries.back();
        e->name = name;
    }
    e->kind = Entry::String;
    e->type = kRegString;
    e->text = text;
    e->raw.clear();
    return Commit();
}

std::vector<std::string> RegistryFile::SubKeys(const std::string& key) {
    std::vector<std::string> names;
    if (!Current()) return names;
    const std::string prefix = key + "\\";
    for (const auto& k : doc_.keys) {
        if (k.path.size() <= prefix.size() || !EqualNoCase(k.path.substr(0, prefix.size()), prefix)) continue;
        std::string rest = k.path.substr(prefix.size());
        std::string name = rest.substr(0, rest.find('\\'));
        if (name.empty()) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || EqualNoCase(n, name);
        if (!seen) names.push_back(name);
    }
    std::stable_sort(names.begin(), names.end(), LessNoCase);
    return names;
}

} // namespace os
