// The settings file: a text file in the format of registry export files
// ("REGEDIT4", "[key path]" lines, "Name"="text" values), standing in for
// the per-user registry. The file is parsed once and kept in memory; it is
// read again only when it changed on disk (so two stores on one file still
// see each other's writes); a read costs one look at the file's stamp, and
// the permission check is made when the file changed and before each write.
// Every change is written to disk at once through
// a temporary file beside it and rename, so a crash never truncates it; a
// change that changes nothing writes nothing. A settings file that is a
// symbolic link stays one: the link's target is written.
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
    // absent, its directory) may be written. A file that may not be written
    // is still read (its values, not the defaults, so a file made read-only
    // on purpose still sets the program up), and every write to it fails;
    // one that is no registry export is neither read nor written.
    bool Usable();

    // Between these two every change is kept in memory, and the end writes
    // the file once (when anything changed), so a group of changes reaches
    // the file whole or not at all. When another writer changes the file
    // during the batch, the batch's changes are applied again on top of what
    // the file then holds (a value both changed keeps the batch's text).
    // EndBatch is true when the file was usable and, if changed, written. A batch inside another
    // joins the outer one, whose end writes; the inner end is true when the
    // file is usable.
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

    // A read-only store reads the file but never writes it (nor removes
    // anything beside it): writes give false, missing keys are not created.
    void SetReadOnly(bool readOnly);

    // The file that is read and written: Path(), or the target its symbolic
    // links lead to.
    std::string Target() const;
    // Removes temporary files of interrupted saves beside the target: this
    // user's own, of a process that is gone. Done on first use of a path.
    void RemoveStaleTemporaries();

    // One line or group of lines of the file below a key.
    struct Entry {
        // Duplicate: a well-formed value whose name an earlier value of the
        // key already has; the earlier one counts, this one is kept as read.
        enum Kind { String, Other, Unparsed, Duplicate };
        Kind kind = Unparsed;
        uint32_t type = kRegNone;
        std::string name;             // String, Other and Duplicate
        std::string text;             // String: decoded text
        std::vector<std::string> raw; // Other, Unparsed and Duplicate: the lines as read
        // A value the store reads and writes (not a line kept as it was).
        bool IsValue() const { return kind == String || kind == Other; }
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
    // What identifies one version of the file on disk.
    // Owner and mode (with the file type) are part of it, so a chmod shows
    // as a change; so is the change time, which no writer can set back: an
    // edit in place at the same size with its old modification time put
    // back still shows.
    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modifiedNs = 0, changedNs = 0;
        uint32_t mode = 0, owner = 0, group = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The stamp of the file as it is now (through its links; missing is a
    // stamp too); false, with errno, when the path cannot be looked at.
    static bool StampOf(const std::string& path, Stamp* stamp);
    // One change the store makes: a key created, or a string value set.
    struct Change {
        std::string key;
        bool isValue = false;
        std::string name, text;
    };
    // The document as the file holds it now, in doc_; refused (and empty)
    // when the store cannot use the file.
    bool Current();
    LoadResult Load(const std::string& path, const Stamp& stamp, Document& doc);
    // Writes doc_ when the file may be written; on failure the kept copy is
    // dropped, so the next call reads what the disk holds.
    bool Save();
    // Applies a change to doc_; false when it changes nothing.
    bool Apply(const Change& change);
    // Applies a change and saves it now, or keeps it for the end of the batch;
    // false, changing nothing, when the file may not be written.
    bool Make(Change change);
    // Whether changes may be made: not read-only, and the file (or its
    // directory) may be written.
    bool CanWrite();
    // Whether path may be written; a line when not.
    bool Writable(const std::string& path);
    // The line of a file or folder that refuses writing, once.
    void TellNotWritable(const std::string& refusing, bool fileExists);
    // The file or directory whose permissions refuse writing path; empty
    // when it may be written.
    std::string Refusing(const std::string& path);
    void ReportOnce(const std::string& line);

    std::string path_;
    std::function<void(const std::string&)> reporter_;
    std::function<bool(const std::string&)> writableProbe_;
    std::set<std::string> reported_;
    bool readOnly_ = false;

    Document doc_;
    bool docUsable_ = false; // the kept document may be used (and written)
    bool docKept_ = false;
    bool docWritable_ = false; // the kept document's file may be written
    std::string docPath_;
    Stamp docStamp_;
    std::set<std::string> swept_; // targets whose stale temporary files were removed
    int batchDepth_ = 0;          // batches begun and not yet ended
    bool batchUsable_ = false;
    bool batchChanged_ = false;
    std::vector<Change> batchChanges_; // applied again when the file changes under the batch
};

} // namespace os
