#include "os/RegistryFile.h"

#include <fcntl.h>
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
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "os/Path.h"
#include "os/ProgramNames.h"

namespace os {
namespace {

// A settings file larger than this is not one the program wrote.
constexpr size_t kMaxFileSize = 16u << 20;

std::string TooLargeLine(const std::string& path) {
    return "Settings file " + path + " is larger than " + std::to_string(kMaxFileSize >> 20) +
           " MiB; it is left as it is";
}

const char* const kHeader = "REGEDIT4";
// Up to this many values in a key, a name is looked for by comparing.
constexpr size_t kValuesComparedOneByOne = 64;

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

std::string_view TrimRight(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) --end;
    return s.substr(0, end);
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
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
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out) {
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
uint32_t OtherType(std::string_view rhs) {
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
        if (e.IsValue() && EqualNoCase(e.name, name)) return &e;
    return nullptr;
}

// The lines of a file as views into its text, no copy of a line that is
// not kept. Line ends of either kind; carriage returns at the end of a line
// are never content (a line kept as it was is written with "\n").
std::vector<std::string_view> SplitLines(std::string_view all) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Whether the first line is the export's header (after a byte-order mark).
bool IsHeaderLine(std::string_view line) {
    std::string_view first = TrimRight(line);
    if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
    return first == kHeader;
}

bool IsKeyLine(std::string_view trimmed) { return trimmed.size() > 2 && trimmed[0] == '[' && trimmed.back() == ']'; }

// Whether a value's line goes on in the next (long binary values end their
// lines but the last with a backslash).
bool GoesOn(std::string_view line) {
    const std::string_view t = TrimRight(line);
    return !t.empty() && t.back() == '\\';
}

// The name and the value of a value line ("Name"="text", "Name"=dword:...);
// false for a line that is none. A non-string value keeps its line as read.
bool ReadValueLine(std::string_view line, std::string_view trimmed, RegistryFile::Entry& e) {
    size_t pos = 0;
    if (!ReadQuoted(trimmed, pos, e.name) || pos >= trimmed.size() || trimmed[pos] != '=') return false;
    ++pos;
    if (pos < trimmed.size() && trimmed[pos] == '"') {
        if (!ReadQuoted(trimmed, pos, e.text) || pos != trimmed.size()) return false;
        e.kind = RegistryFile::Entry::String;
        e.type = kRegString;
        return true;
    }
    e.type = OtherType(trimmed.substr(pos));
    if (e.type == kRegNone) return false;
    e.kind = RegistryFile::Entry::Other;
    e.raw.emplace_back(line);
    return true;
}

// The one pass over an export's lines (after the header) into a document:
// key lines open (or reopen) a key, value lines add to the current one, and
// every other line is kept as it was read.
class DocumentReader {
public:
    DocumentReader(const std::vector<std::string_view>& lines, RegistryFile::Document& doc)
        : lines_(lines), doc_(doc) {}

    void Read() {
        ReserveKeys();
        for (size_t i = 1; i < lines_.size(); ++i) {
            const std::string_view line = lines_[i];
            const std::string_view trimmed = TrimRight(line);
            if (trimmed.empty()) continue;
            if (IsKeyLine(trimmed)) {
                OpenKey(i, trimmed);
                continue;
            }
            RegistryFile::Entry e;
            if (!current_ || !ReadValueLine(line, trimmed, e)) {
                AddUnparsed(line);
                continue;
            }
            if (e.kind == RegistryFile::Entry::Other) ReadContinuation(i, e);
            AddValue(std::move(e), line);
        }
    }

private:
    // Room for every key and, at each key line, for the lines up to the
    // next one: the document's vectors are not grown (and copied) line by
    // line, which on a large file costs more than the parsing.
    void ReserveKeys() {
        doc_.keys.reserve(static_cast<size_t>(std::count_if(
                lines_.begin() + 1, lines_.end(), [](std::string_view l) { return IsKeyLine(TrimRight(l)); })));
        keyIndex_.reserve(doc_.keys.capacity());
    }

    size_t LinesOfKey(size_t keyLine) const {
        size_t n = 0;
        for (size_t j = keyLine + 1; j < lines_.size() && !IsKeyLine(TrimRight(lines_[j])); ++j) ++n;
        return n;
    }

    // A key line: the key of that path (in any case) becomes the current one.
    void OpenKey(size_t i, std::string_view trimmed) {
        const std::string_view path = trimmed.substr(1, trimmed.size() - 2);
        auto [at, added] = keyIndex_.emplace(LowerCopy(path), doc_.keys.size());
        if (added) {
            doc_.keys.push_back(RegistryFile::Key{std::string(path), {}});
            doc_.keys.back().entries.reserve(LinesOfKey(i));
        }
        currentIndex_ = at->second;
        current_ = &doc_.keys[currentIndex_];
    }

    // A line that is no key and no value, kept below the current key (or
    // before the first one).
    void AddUnparsed(std::string_view line) {
        if (current_) {
            RegistryFile::Entry e;
            e.raw.emplace_back(line);
            current_->entries.push_back(std::move(e));
        } else {
            doc_.leading.emplace_back(line);
        }
    }

    // The lines a value goes on over, after line i. A blank line ends the
    // value whatever came before: the blank line written after every key
    // must not join a value cut short at the end of the file when the file
    // is read again.
    void ReadContinuation(size_t& i, RegistryFile::Entry& e) {
        while (GoesOn(e.raw.back()) && i + 1 < lines_.size() && !TrimRight(lines_[i + 1]).empty())
            e.raw.emplace_back(lines_[++i]);
    }

    // A second value of the same name: the first one counts; the later one
    // is kept as it was read.
    void AddValue(RegistryFile::Entry e, std::string_view line) {
        if (!SeenBefore(e.name)) {
            current_->entries.push_back(std::move(e));
            return;
        }
        RegistryFile::Entry dup;
        dup.kind = RegistryFile::Entry::Duplicate;
        dup.name = std::move(e.name);
        dup.raw = e.raw.empty() ? std::vector<std::string>{std::string(line)} : std::move(e.raw);
        current_->entries.push_back(std::move(dup));
    }

    // Whether the current key already has a value of that name: among a few
    // values by comparing, among many (a key that grew large) by the
    // lower-case names of its values, so one huge key parses in one pass too.
    bool SeenBefore(const std::string& name) {
        auto it = namesOfLargeKeys_.find(currentIndex_);
        if (it == namesOfLargeKeys_.end()) {
            if (current_->entries.size() < kValuesComparedOneByOne) return FindEntry(*current_, name) != nullptr;
            it = namesOfLargeKeys_.emplace(currentIndex_, std::unordered_set<std::string>{}).first;
            for (const RegistryFile::Entry& e : current_->entries)
                if (e.IsValue()) it->second.insert(LowerCopy(e.name));
        }
        return !it->second.insert(LowerCopy(name)).second;
    }

    const std::vector<std::string_view>& lines_;
    RegistryFile::Document& doc_;
    RegistryFile::Key* current_ = nullptr;
    size_t currentIndex_ = 0;
    // Keys by their lower-case path, so a file of many keys parses in one
    // pass.
    std::unordered_map<std::string, size_t> keyIndex_;
    std::unordered_map<size_t, std::unordered_set<std::string>> namesOfLargeKeys_;
};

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
    const std::string file = std::string("/") + names::kSettingsFile;
    if (dir && *dir) return dir + file;
    const std::string inFolder = std::string("/") + names::kFolder + file;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return xdg + inFolder;
    return HomeDirectory() + "/.config" + inFolder;
}

void RegistryFile::SetPath(std::string path) { path_ = std::move(path); }

std::string RegistryFile::Path() const { return path_.empty() ? DefaultPath() : path_; }

void RegistryFile::SetReporter(std::function<void(const std::string&)> reporter) { reporter_ = std::move(reporter); }

void RegistryFile::SetWritableProbe(std::function<bool(const std::string&)> probe) {
    writableProbe_ = probe ? std::move(probe) : PermissionBitsAllowWriting;
    docKept_ = false; // the kept answer came from the other probe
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
    const std::string refusing = Refusing(path);
    if (refusing.empty()) return true;
    TellNotWritable(refusing, Exists(path));
    return false;
}

void RegistryFile::TellNotWritable(const std::string& refusing, bool fileExists) {
    // A store that cannot write its file still reads it (a locked-down
    // installation keeps its values) and keeps nothing: say so, once.
    ReportOnce("Settings file " + Path() + " cannot be written: " + refusing + " is not writable; " +
               (fileExists ? "its values are used" : "the defaults are used") + " and nothing is saved");
}

std::string RegistryFile::Refusing(const std::string& path) {
    if (readOnly_) return {}; // never written: only whether it can be read matters
    if (Exists(path)) {
        if (!writableProbe_(path)) return path;
        const std::string dir = DirectoryOf(path);
        return writableProbe_(dir) ? std::string() : dir;
    }
    // The directories on the way are created by the first write: the nearest
    // one that exists decides.
    std::string dir = DirectoryOf(path);
    while (!Exists(dir) && dir != "/" && dir != ".") dir = DirectoryOf(dir);
    return writableProbe_(dir) ? std::string() : dir;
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

bool RegistryFile::StampOf(const std::string& path, Stamp* stamp) {
    *stamp = Stamp{};
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    stamp->exists = true;
    stamp->device = st.st_dev;
    stamp->inode = st.st_ino;
    stamp->size = static_cast<uint64_t>(st.st_size);
    stamp->modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp->changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp->mode = st.st_mode;
    stamp->owner = st.st_uid;
    stamp->group = st.st_gid;
    return true;
}

bool RegistryFile::Current() {
    const std::string path = Path();
    Stamp stamp;
    if (!StampOf(path, &stamp)) {
        // A link loop, a directory on the way that is not one, no search
        // permission: the file is there but cannot be used.
        const int err = errno;
        ReportOnce("Settings file " + path + " cannot be read: " + std::strerror(err));
        docKept_ = false;
        doc_ = Document{};
        return false;
    }
    if (docKept_ && docPath_ == path && docStamp_ == stamp) return docUsable_;
    // The stamp is taken before the read: a change in between shows as a
    // changed stamp at the next call, which reads again.
    docPath_ = path;
    docStamp_ = stamp;
    docKept_ = true;
    docUsable_ = false;
    doc_ = Document{};
    const std::string refusing = Refusing(FollowLinks(path));
    docWritable_ = refusing.empty();
    // Nothing beside a file the store may not write is touched.
    if (docWritable_ && swept_.insert(path).second) RemoveStaleTemporaries();
    // A refused file is never written: its own line says why, and a line
    // that its values are used would not be true.
    if (Load(path, stamp, doc_) == LoadResult::Refused) {
        doc_ = Document{};
        return false;
    }
    if (!docWritable_) TellNotWritable(refusing, stamp.exists);
    // Another writer changed the file under a batch: its changes go on top.
    for (const Change& change : batchChanges_) Apply(change);
    docUsable_ = true;
    return true;
}

bool RegistryFile::Parse(const std::string& text, Document& doc) {
    doc = Document{};
    if (text.empty()) return true; // an empty file holds nothing to lose
    if (text.find('\0') != std::string::npos) return false;
    const std::vector<std::string_view> lines = SplitLines(text);
    if (!IsHeaderLine(lines[0])) return false;
    DocumentReader(lines, doc).Read();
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
                const std::string_view last = e.raw.empty() ? std::string_view() : TrimRight(e.raw.back());
                if (!last.empty() && last.back() == '\\') out += "\n";
            }
        }
        out += "\n";
    }
    return out;
}

RegistryFile::LoadResult RegistryFile::Load(const std::string& path, const Stamp& stamp, Document& doc) {
    doc = Document{};
    if (!stamp.exists) return LoadResult::Missing;
    if (S_ISDIR(stamp.mode)) {
        ReportOnce("Settings file " + path + " is a directory; it is left as it is");
        return LoadResult::Refused;
    }
    if (!S_ISREG(stamp.mode)) {
        ReportOnce("Settings file " + path + " is not a regular file; it is left as it is");
        return LoadResult::Refused;
    }
    if (stamp.size > kMaxFileSize) {
        ReportOnce(TooLargeLine(path));
        return LoadResult::Refused;
    }
    // The look at the name above may be old by now: what is opened is
    // checked again, without waiting on a FIFO swapped in since.
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        ReportOnce("Settings file " + path + " cannot be read: " + OpenErrorText(errno));
        return LoadResult::Refused;
    }
    // Read up to one byte past the limit, so a file that grew shows.
    std::string text(static_cast<size_t>(stamp.size) + 1, '\0');
    size_t done = 0;
    bool failed = false;
    for (;;) {
        if (done == text.size()) {
            if (text.size() > kMaxFileSize) break;
            text.resize(std::min(text.size() * 2, kMaxFileSize + 1));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(done);
    if (failed) {
        ReportOnce("Settings file " + path + " cannot be read");
        return LoadResult::Refused;
    }
    if (text.size() > kMaxFileSize) {
        ReportOnce(TooLargeLine(path));
        return LoadResult::Refused;
    }
    if (!Parse(text, doc)) {
        doc = Document{};
        ReportOnce("Settings file " + path + " is no registry export; it is left as it is");
        return LoadResult::Refused;
    }
    auto reportLine = [&](const std::string& line) {
        ReportOnce("Settings file " + path + ": line not understood, kept as it is: " + line);
    };
    for (const auto& line : doc.leading) reportLine(line);
    for (const auto& key : doc.keys)
        for (const auto& e : key.entries) {
            if (e.kind == Entry::Unparsed)
                for (const auto& line : e.raw) reportLine(line);
            if (e.kind == Entry::Duplicate && !e.raw.empty())
                ReportOnce("Settings file " + path +
                           ": duplicate value line, the first one counts, kept as it is: " + e.raw.front());
        }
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
    // The one permission check of a write (a file the store may not write
    // is left alone).
    if (!Writable(target)) {
        docKept_ = false;
        return false;
    }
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
    // What was written is what is kept: the next call needs no read.
    docPath_ = path;
    docUsable_ = true;
    if (!StampOf(path, &docStamp_)) docKept_ = false;
    return true;
}

void RegistryFile::BeginBatch() {
    // A batch begun inside another joins it: the outermost one reads and writes.
    if (batchDepth_++ > 0) return;
    batchChanged_ = false;
    batchChanges_.clear();
    batchUsable_ = Current() && CanWrite();
}

bool RegistryFile::EndBatch() {
    if (batchDepth_ == 0) return false;
    if (batchDepth_ > 1) {
        --batchDepth_;
        return batchUsable_;
    }
    // Read once more before writing: a change another writer made since the
    // batch's last access gets the batch's changes on top, not overwritten.
    const bool written = batchUsable_ && (!batchChanged_ || (Current() && Save()));
    batchDepth_ = 0;
    batchChanges_.clear();
    // Nothing of a failed batch may stay in memory: the file holds none of it.
    if (!written) docKept_ = false;
    return written;
}

bool RegistryFile::Apply(const Change& change) {
    Key* k = FindKey(doc_, change.key);
    if (!change.isValue) {
        if (k || HasKeysBelow(doc_, change.key)) return false;
        doc_.keys.push_back(Key{Spelled(doc_, change.key), {}});
        return true;
    }
    if (!k) {
        doc_.keys.push_back(Key{Spelled(doc_, change.key), {}});
        k = &doc_.keys.back();
    }
    Entry* e = FindEntry(*k, change.name);
    if (e && e->kind == Entry::String && e->text == change.text) return false;
    if (!e) {
        k->entries.push_back(Entry{});
        e = &k->entries.back();
        e->name = change.name;
    }
    e->kind = Entry::String;
    e->type = kRegString;
    e->text = change.text;
    e->raw.clear();
    return true;
}

bool RegistryFile::CanWrite() {
    if (readOnly_) return false;
    // Looked at again while refused: permissions mended during the run count.
    if (!docWritable_) docWritable_ = Writable(Target());
    return docWritable_;
}

bool RegistryFile::Make(Change change) {
    // A change the file cannot take is not kept in memory either.
    if (!CanWrite()) return false;
    if (!Apply(change)) return true; // nothing changes: nothing to write
    if (batchDepth_ == 0) return Save();
    batchChanged_ = true;
    batchChanges_.push_back(std::move(change));
    return true;
}

bool RegistryFile::Usable() { return Current() && (readOnly_ || CanWrite()); }

bool RegistryFile::KeyExists(const std::string& key) {
    if (!Current()) return false;
    return FindKey(doc_, key) != nullptr || HasKeysBelow(doc_, key);
}

bool RegistryFile::CreateKey(const std::string& key) {
    if (key.empty() || HasLineBreak(key)) return false;
    if (!Current()) return false;
    if (FindKey(doc_, key) || HasKeysBelow(doc_, key)) return true;
    return Make(Change{key, false, {}, {}});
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
    if (!Current()) return false;
    return Make(Change{key, true, name, text});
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
