// The settings file: a text file in the format of registry export files
// ("REGEDIT4", "[key path]" lines, "Name"="text" values), standing in for
// the per-user registry. Every call reads the file afresh and every change
// is written to disk at once through a temporary file and rename, so two
// stores on one file see each other's writes and a crash never truncates it.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace os {

// Value types as the registry numbers them; only kRegString is text.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegString = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

class RegistryFile {
public:
    struct Value {
        uint32_t type = kRegNone; // kRegNone: no such value
        std::string text;         // the decoded text of a string value
    };

    // An empty path means DefaultPath(), looked up again at every call.
    explicit RegistryFile(std::string path = {});

    // $ZOR_CONFIG_DIR/registry.reg, else $XDG_CONFIG_HOME/zor/registry.reg,
    // else ~/.config/zor/registry.reg.
    static std::string DefaultPath();

    void SetPath(std::string path);
    std::string Path() const;

    // Where report lines go (unparsable lines, refused files, failed writes).
    void SetReporter(std::function<void(const std::string&)> reporter);
    // Whether a path may be written by this process. The default looks at the
    // permission bits for the effective user and group (not access(), which
    // grants root everything), so a read-only file stays read-only.
    void SetWritableProbe(std::function<bool(const std::string&)> probe);
    static bool PermissionBitsAllowWriting(const std::string& path);

    // True when the file is absent or a registry export, and it (or, when
    // absent, its directory) may be written. Otherwise nothing is read from
    // the file and nothing written to it.
    bool Usable();

    // Between these two the file is read once, every change is kept in
    // memory, and the end writes it once (when anything changed), so a group
    // of changes reaches the file whole or not at all. EndBatch is true when
    // the file was usable and, if changed, written.
    void BeginBatch();
    bool EndBatch();

    // Key paths are full paths ("HKEY_CURRENT_USER\Software\..."); key and
    // value names compare without regard to ASCII case.
    bool KeyExists(const std::string& key);
    // Creates the key when missing (writing the file); true when it exists after.
    bool CreateKey(const std::string& key);
    Value Get(const std::string& key, const std::string& name);
    // Sets a string value (creating the key); a value of another type with
    // that name becomes a string. False when the file cannot be written or
    // the names or text cannot be represented (line breaks).
    bool SetString(const std::string& key, const std::string& name, const std::string& text);
    // Names of the direct sub-keys, each in its first spelling, sorted
    // alphabetically without regard to case.
    std::vector<std::string> SubKeys(const std::string& key);

    // One line or group of lines of the file below a key.
    struct Entry {
        enum Kind { String, Other, Unparsed };
        Kind kind = Unparsed;
        uint32_t type = kRegNone;
        std::string name;             // String and Other
        std::string text;             // String: decoded text
        std::vector<std::string> raw; // Other and Unparsed: the lines as read
    };
    struct Key {
        std::string path;
        std::vector<Entry> entries;
    };
    struct Document {
        std::vector<std::string> leading; // unparsable lines before the first key
        std::vector<Key> keys;
    };

    // Parsing and writing of the text, exposed for tests. Parse gives false
    // for text that is no registry export (no header, or binary).
    static bool Parse(const std::string& text, Document& doc);
    static std::string Format(const Document& doc);

private:
    enum class LoadResult { Missing, Loaded, Refused };
    LoadResult Load(Document& doc);
    bool Save(const Document& doc);
    bool Writable(const std::string& path);
    // The document to work on: the batch's, or the file read into local;
    // null when the file may not be used. Store saves it unless batching.
    Document* Open(Document& local);
    bool Store(const Document& doc);
    void ReportOnce(const std::string& line);

    std::string path_;
    std::function<void(const std::string&)> reporter_;
    std::function<bool(const std::string&)> writableProbe_;
    std::set<std::string> reported_;
    bool batching_ = false;
    bool batchUsable_ = false;
    bool batchChanged_ = false;
    Document batchDoc_;
};

} // namespace os
