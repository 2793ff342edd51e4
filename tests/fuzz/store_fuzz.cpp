// Fuzzes the settings store with the input as the user's settings file, read
// from disk as the program reads it: every value kept at a fixed place is
// read with the kind of read the program makes, the renderer entries are
// listed and opened, and one value is written. A ranged read stays in its
// range, a text read ends inside its buffer, a report line is one line, a
// write the store took reads back (in this store and in a fresh one on the
// same file), and a value the write did not touch reads as before.
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzFile.h"
#include "core/Report.h"
#include "core/Settings.h"

namespace {

// The values the program reads at a fixed place, each with a range as
// wide as a ranged read of it may be.
struct RangedRead {
    setting::Value value;
    int32_t def, min, max;
};
constexpr RangedRead kRangedReads[] = {
        {setting::kGameInWindow, 1, 0, 1},
        {setting::kGameResolution, 640, 320, 1600},
        {setting::kWindowX, 0, 0, 1000},
        {setting::kWindowY, 0, 0, 700},
        {setting::kTripleBuffer, 1, 0, 1},
        {setting::kSoftBuffer, 1, 0, 1},
        {setting::kRenderer, 0, 0, 8},
        {setting::kRendererSize, 0, 0, 15},
        {setting::kRendererMode, 0, 0, 3},
        {setting::kPlayerType, 0, 0, 1},
        {setting::kSoundVolume, 256, 0, 256},
        {setting::kUse3DSound, 0, 0, 1},
        {setting::kPlayCdAudioMusic, 1, 0, 1},
        {setting::kSampleRate, 1, 0, 2},
        {setting::kFirstCdTrack, 2, 2, 99},
        {setting::kLastCdTrack, 99, 2, 99},
        {setting::kIntroTrack, 99, 2, 99},
        {setting::kCreditsTrack, 99, 2, 99},
        {setting::kReverseMouseButtons, 0, 0, 1},
        {setting::kPlayWithJoystick, 0, 0, 1},
        {setting::kReverseMouseUpDown, 0, 0, 1},
        {setting::kUseMouseControl, 1, 0, 1},
        {setting::kMenuPointerX, 100, 0, 610},
        {setting::kMenuPointerY, 100, 0, 450},
        {setting::kScreenShotNumber, 1, 0, 2147483646},
        {setting::kShowFileList, 0, 0, 1},
        {setting::kHideLogo, 0, 0, 1},
        {setting::kLoopMode, 0, 0, 1},
};
constexpr setting::Value kTextReads[] = {
        setting::kScreenShotDir, setting::kDataDir, setting::kBspKey,    setting::kBspFile,  setting::kModelPath,
        setting::kKelPath,       setting::kBspPath, setting::kLogicPath, setting::kDataPath, setting::kRecorderPath,
};

void Check(bool holds) {
    if (!holds) std::abort();
}

void Open(Settings& store, const std::string& path) {
    store.SetFilePath(path);
    store.File().SetReporter([](const std::string& line) { Check(line.find('\n') == std::string::npos); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ReportRedirect(FuzzPath("store_report.txt").c_str());
        return FuzzPath("registry.reg");
    }();
    if (!WriteFuzzFile(path, data, size)) return 0;
    Settings store("Software", setting::kCompany, setting::kProgram);
    Open(store, path);

    // The reads write back the defaults of missing values: once, at the
    // batch's end, as the program's start does.
    Settings::Batch batch(store);
    for (const RangedRead& r : kRangedReads) {
        const int32_t got = store.ReadIntInRange(r.value, r.def, r.min, r.max);
        Check(got >= r.min && got <= r.max);
    }
    const float speed = store.ReadFloatInRange(setting::kMouseSpeed, 1.0f, 0.5f, 2.0f);
    Check(speed >= 0.5f && speed <= 2.0f);
    char text[Settings::kValueSize];
    for (const setting::Value& v : kTextReads) {
        std::memset(text, 'x', sizeof text);
        store.ReadString(v, text, "default");
        Check(std::memchr(text, '\0', sizeof text) != nullptr);
    }
    // A buffer smaller than the text: the default, never a cut text.
    char small[4];
    store.ReadString(setting::kBspKey, small, "key");
    Check(std::memchr(small, '\0', sizeof small) != nullptr);

    // The renderer entries, as the menu lists them and the start opens one.
    SettingsKey section = store.OpenSection(setting::section::kRendererStatus);
    char name[49];
    for (int k = 0; k < 16 && section && store.EnumSubKey(section, k, name, sizeof name); ++k) {
        Check(std::memchr(name, '\0', sizeof name) != nullptr);
        SettingsKey entry = store.OpenSubKey(section, name);
        if (!entry) continue;
        store.ReadString(entry, setting::name::kRendererLibrary, text, "opengl.dll");
        Check(std::memchr(text, '\0', sizeof text) != nullptr);
    }

    batch.Commit();

    // One write: it lands, or the store refused it and nothing changed.
    char before[Settings::kValueSize];
    store.ReadString(setting::kBspFile, before, "Prez.bsp");
    const int32_t old = store.ReadInt(setting::kRenderer);
    const int32_t wanted = old == 7 ? 6 : 7;
    if (store.WriteInt(setting::kRenderer, wanted)) {
        Check(store.ReadInt(setting::kRenderer) == wanted);
        Settings fresh("Software", setting::kCompany, setting::kProgram);
        Open(fresh, path);
        Check(fresh.ReadInt(setting::kRenderer) == wanted);
        char after[Settings::kValueSize];
        fresh.ReadString(setting::kBspFile, after, "Prez.bsp");
        Check(std::strcmp(before, after) == 0);
    }
    return 0;
}
