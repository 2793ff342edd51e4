// The settings store: named sections of text values under
// Software\<company>\<game> of the current user's settings file. Reads
// always yield a value: a missing value, or one that is not text, gets its
// default written back; a store that cannot be saved gives the values its
// file holds (the defaults for the rest) and writes nothing back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "core/SettingNames.h"
#include "os/RegistryFile.h"

// An open section or sub-key. It only names the key; closing forgets it.
class SettingsKey {
public:
    SettingsKey() = default;
    bool IsOpen() const { return file_ != nullptr; }
    explicit operator bool() const { return IsOpen(); }
    void Close() {
        file_ = nullptr;
        path_.clear();
    }
    const std::string& Path() const { return path_; }

private:
    friend class Settings;
    SettingsKey(os::RegistryFile* file, std::string path) : file_(file), path_(std::move(path)) {}
    os::RegistryFile* file_ = nullptr;
    std::string path_;
};

class Settings {
public:
    static constexpr size_t kValueSize = 256;

    Settings(const char* root = "Software", const char* company = "Company", const char* game = "Game Name");

    // While one lives, the store's reads and writes work on the file read
    // once at its start; Commit (or the end of its life) writes the changes
    // once through the temporary file, so they land whole or not at all.
    class Batch {
    public:
        explicit Batch(Settings& settings) : settings_(settings) { settings_.file_.BeginBatch(); }
        ~Batch() { Commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // True when the store was usable and its changes (if any) were written.
        bool Commit() {
            if (!open_) return committed_;
            open_ = false;
            committed_ = settings_.file_.EndBatch();
            return committed_;
        }

    private:
        Settings& settings_;
        bool open_ = true;
        bool committed_ = false;
    };

    void SetNames(const char* company, const char* game);
    // The settings file; empty means the default place, looked up at each call.
    void SetFilePath(const std::string& path);
    os::RegistryFile& File() { return file_; }

    // Opens (creating when missing) a section; closed when the store fails.
    SettingsKey OpenSection(const char* section);
    // Name of sub-key number index (from 0, in case-insensitive alphabetical
    // order) into out; false when there is none or it does not fit.
    bool EnumSubKey(const SettingsKey& key, int index, char* out, size_t outSize);
    // Opens an existing sub-key; closed when it does not exist.
    SettingsKey OpenSubKey(const SettingsKey& key, const char* name);

    int WriteString(const SettingsKey& key, const char* name, const char* text);
    int WriteInt(const SettingsKey& key, const char* name, int32_t number);
    int WriteFloat(const SettingsKey& key, const char* name, float number);
    // out receives the text, or the default when the value is missing, not
    // text, longer than 255 characters or longer than out can hold. Each
    // read that replaces a stored text says so in the report, once for each
    // text of each value.
    void ReadString(const SettingsKey& key, const char* name, char* out, size_t outSize, const char* def);
    // A stored text that is no number (or one too large for its type)
    // gives the default and one report line naming it; the file keeps it.
    int32_t ReadInt(const SettingsKey& key, const char* name, int32_t def);
    float ReadFloat(const SettingsKey& key, const char* name, float def);
    // The same, brought into [min, max]: a value outside, or a text that is
    // no number, gets one report line naming it and the number used instead.
    // The file keeps what it holds.
    int32_t ReadIntInRange(const SettingsKey& key, const char* name, int32_t def, int32_t min, int32_t max);
    float ReadFloatInRange(const SettingsKey& key, const char* name, float def, float min, float max);
    // A value that names one of a set of choices (no order to clamp by): one
    // the test refuses gets one report line and the replacement is used.
    int32_t ReadIntAccepted(const SettingsKey& key, const char* name, int32_t def, bool (*accepted)(int32_t),
                            int32_t replacement);

    int WriteString(const char* section, const char* name, const char* text);
    int WriteInt(const char* section, const char* name, int32_t number);
    int WriteFloat(const char* section, const char* name, float number);
    void ReadString(const char* section, const char* name, char* out, size_t outSize, const char* def);
    int32_t ReadInt(const char* section, const char* name, int32_t def);
    float ReadFloat(const char* section, const char* name, float def);
    int32_t ReadIntInRange(const char* section, const char* name, int32_t def, int32_t min, int32_t max);
    float ReadFloatInRange(const char* section, const char* name, float def, float min, float max);

    // The same, for a value named with its section (core/SettingNames.h).
    int WriteInt(const setting::Value& v, int32_t number) { return WriteInt(v.section, v.name, number); }
    int WriteFloat(const setting::Value& v, float number) { return WriteFloat(v.section, v.name, number); }
    int32_t ReadInt(const setting::Value& v, int32_t def) { return ReadInt(v.section, v.name, def); }
    int32_t ReadIntInRange(const setting::Value& v, int32_t def, int32_t min, int32_t max) {
        return ReadIntInRange(v.section, v.name, def, min, max);
    }
    float ReadFloatInRange(const setting::Value& v, float def, float min, float max) {
        return ReadFloatInRange(v.section, v.name, def, min, max);
    }
    int32_t ReadIntAccepted(const setting::Value& v, int32_t def, bool (*accepted)(int32_t), int32_t replacement) {
        return ReadIntAccepted(OpenSection(v.section), v.name, def, accepted, replacement);
    }
    // A value with its one default: no read gives it another.
    int32_t ReadInt(const setting::IntValue& v) { return ReadInt(v.section, v.name, v.def); }
    int32_t ReadIntInRange(const setting::IntValue& v, int32_t min, int32_t max) {
        return ReadIntInRange(v.section, v.name, v.def, min, max);
    }
    int32_t ReadIntAccepted(const setting::IntValue& v, bool (*accepted)(int32_t), int32_t replacement) {
        return ReadIntAccepted(OpenSection(v.section), v.name, v.def, accepted, replacement);
    }
    int32_t ReadInt(const setting::IntValue&, int32_t) = delete;
    int32_t ReadIntInRange(const setting::IntValue&, int32_t, int32_t, int32_t) = delete;
    int32_t ReadIntAccepted(const setting::IntValue&, int32_t, bool (*)(int32_t), int32_t) = delete;
    template <size_t N>
    void ReadString(const setting::Value& v, char (&out)[N], const char* def) {
        ReadString(v.section, v.name, out, N, def);
    }

    template <size_t N>
    void ReadString(const SettingsKey& key, const char* name, char (&out)[N], const char* def) {
        ReadString(key, name, out, N, def);
    }
    template <size_t N>
    void ReadString(const char* section, const char* name, char (&out)[N], const char* def) {
        ReadString(section, name, out, N, def);
    }

    // Number parsing as "%d" and "%f" read in the C locale, range-checked:
    // false when no number starts the text or it does not fit its type.
    static bool ParseInt(const char* text, int32_t& out);
    static bool ParseFloat(const char* text, float& out);

    const char* root;
    const char* company;
    const char* game;
    char value[kValueSize];
    uint32_t lastType;

private:
    // Reads a value into `value`: 1 a string that fits, 0 missing or not
    // text (the default was written back), -1 a string too long.
    int Query(const SettingsKey& key, const char* name, const char* defaultText);
    // The reads, telling whether a stored text was no number (its default
    // is then given and `value` still holds the text).
    int32_t ReadInt(const SettingsKey& key, const char* name, int32_t def, bool* noNumber);
    float ReadFloat(const SettingsKey& key, const char* name, float def, bool* noNumber);
    // The ranged reads of either type: the number read (or the default for
    // a text that is none) brought into the range, a replaced one reported.
    template <typename T>
    T ReadInRange(const SettingsKey& key, const char* name, T def, T min, T max);
    // Whether the stored text of a value that a read replaces is to be
    // reported: once for each text of each value, however many places
    // read it (the file keeps it, so every later read would replace it
    // again).
    bool FirstReplacement(const SettingsKey& key, const char* name, const char* text);

    os::RegistryFile file_;
    std::set<std::string> replaced_; // the values and texts reported replaced
};

extern Settings gSettings;
