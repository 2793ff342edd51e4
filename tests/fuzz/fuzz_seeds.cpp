// fuzz_seeds DIR: writes the seeds that are no file of the demo data itself
// into DIR/<target>/: the demo level's description and entity text, a
// settings file as the program writes it, a model skin picture, and a
// small metaset and sound
// file of every layout and format (the demo data's own are large, so few
// runs a second go through them). scripts/fuzz.sh adds the demo data files
// (metaset, sound file, level, texture file, models).
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "world/BspFile.h"
#include "writers/DemoLevel.h"
#include "writers/LevelCompiler.h"
#include "writers/MetasetWriter.h"
#include "writers/ModelWriter.h"
#include "writers/SoundFileWriter.h"

namespace {

bool Write(const std::string& dir, const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string d = dir + "/" + target;
    mkdir(d.c_str(), 0755);
    FILE* f = std::fopen((d + "/" + name).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Pixmaps of every layout in two sets, an animated one, and a named page.
std::string SmallMetaset() {
    using namespace writers;
    MetasetSpec spec;
    spec.setCount = 2;
    Image img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.Set(x, y, uint8_t(x * 50), uint8_t(y * 80), 90, uint8_t(x * 60));
    const Layout layouts[] = {{Pixels::Colour, Alpha::None, false},   {Pixels::Colour, Alpha::Byte, false},
                              {Pixels::Colour, Alpha::Byte, true},    {Pixels::Palette8, Alpha::Block, false},
                              {Pixels::Fill, Alpha::None, false},     {Pixels::Shade, Alpha::None, false},
                              {Pixels::Colour24, Alpha::None, false}, {Pixels::Colour, Alpha::None, true}};
    int id = 1;
    for (const Layout& l : layouts) spec.pixmaps.push_back({id++, 1, false, {Frame{img, l}}});
    spec.pixmaps.push_back({20, 2, true, {Frame{img, {}}, Frame{img, {Pixels::Colour, Alpha::Byte, true}}}});
    spec.pages = {{"Page", 1, 0, {{1, 0, 0, 4, 4}}}};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!BuildMetaset(spec, &bytes, &error)) std::fprintf(stderr, "fuzz_seeds: metaset: %s\n", error.c_str());
    return std::string(bytes.begin(), bytes.end());
}

// Sounds of 8 and 16 bits, mono and stereo, one of a format no one plays,
// in two overlapping groups.
std::string SmallSoundFile() {
    using namespace writers;
    SoundFileImage image;
    const SoundWaveFormat formats[] = {PcmFormat(11025, 1, 8), PcmFormat(22050, 2, 16), PcmFormat(8000, 1, 16),
                                       PcmFormat(11025, 1, 8)};
    for (const SoundWaveFormat& f : formats) {
        SoundFileSound s;
        s.format = f;
        s.data.resize(64 * f.blockAlign);
        for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = uint8_t(i * 37);
        image.sounds.push_back(s);
    }
    image.sounds.back().format.formatTag = 2;
    image.sets = {SoundSetHeader{1, 5}, SoundSetHeader{2, 4}};
    const std::vector<uint8_t> bytes = BuildSoundFile(image);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    const std::string json = DemoLevelJson();
    LevelDescription description;
    CompiledLevel level;
    std::string error;
    if (!ParseLevelDescription(json, description, error) || !CompileLevel(description, level, error)) {
        std::fprintf(stderr, "fuzz_seeds: the demo level: %s\n", error.c_str());
        return 1;
    }
    std::string entities = level.lumps[LUMP_ENTITIES];
    if (!entities.empty() && entities.back() == '\0') entities.pop_back();
    const std::string base = "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\";
    const std::string settings = "REGEDIT4\n\n" + base +
                                 "GameMode]\n\"Game Resolution\"=\"640\"\n\"Renderer\"=\"0\"\n\n" + base +
                                 "Renderer Status\\OpenGL]\n\"dll\"=\"opengl.dll\"\n\"Blob\"=hex:01,02,\\\n  03\n"
                                 "; a line of the user's own\n\n" +
                                 base + "Path]\n\"ZORDataDir\"=\"C:\\\\Data \\\"x\\\"\"\n\n";
    const bool ok = Write(dir, "leveljson_fuzz", "demo.json", json) &&
                    Write(dir, "entity_fuzz", "demo.ent", entities) &&
                    Write(dir, "settings_fuzz", "registry.reg", settings) &&
                    Write(dir, "store_fuzz", "registry.reg", settings) &&
                    Write(dir, "metaset_fuzz", "small.bmb", SmallMetaset()) &&
                    Write(dir, "soundfile_fuzz", "small.wad", SmallSoundFile()) &&
                    Write(dir, "pcx_fuzz", "skin.pcx", WritePcxBytes(12, 5, std::vector<uint8_t>(60, 7)));
    return ok ? 0 : 1;
}
