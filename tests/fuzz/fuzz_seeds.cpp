// fuzz_seeds DIR: writes the seeds that are no file of the demo data itself
// into DIR/<target>/: the demo level's description and entity text, a
// settings file as the program writes it, a model skin picture, and small
// metasets and sound files that between them hold every kind of record
// their readers know (the demo data's own are large and cut when fuzzed,
// so most of their sets and sounds never reach a fuzzer). scripts/fuzz.sh
// adds the demo data files (metaset, sound file, level, texture file,
// models). Every metaset seed is opened here, each record, set and font
// of it: a seed the reader refuses would fuzz nothing past the refusal.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "gfx2d/MetasetFormat.h"
#include "world/BspFile.h"
#include "writers/DemoLevel.h"
#include "writers/FontHeader.h"
#include "writers/LevelCompiler.h"
#include "writers/MetasetWriter.h"
#include "writers/ModelWriter.h"
#include "writers/SoundFileWriter.h"

namespace {

using namespace writers;

bool Write(const std::string& dir, const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string d = dir + "/" + target;
    mkdir(d.c_str(), 0755);
    FILE* f = std::fopen((d + "/" + name).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// ---------------------------------------------------------------- metasets

// A picture whose opacity goes clear, between and opaque along its rows, so
// that run-length rows get skip, blend and copy runs.
Image Picture(int width, int height) {
    static constexpr uint8_t kOpacities[] = {0, 128, 255, 255};
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.Set(x, y, uint8_t(x * 50), uint8_t(y * 80), uint8_t(200 - x * 30), kOpacities[(x + y) % 4]);
    return img;
}

// One row of a single value: a fill run whose count takes the one-, two-
// or three-byte form by its length.
Image Row(int width) {
    Image img(width, 1);
    for (int x = 0; x < width; ++x) img.Set(x, 0, 9, 9, 9);
    return img;
}

// Every layout the writer makes; those of a record whose sets another
// record converts only where it can have them.
std::vector<Layout> Layouts(bool convertible) {
    std::vector<Layout> all;
    for (Pixels p : {Pixels::Colour, Pixels::Colour15, Pixels::Colour16, Pixels::Colour24})
        for (Alpha a : {Alpha::None, Alpha::Byte})
            for (bool runs : {false, true}) all.push_back({p, a, runs});
    all.push_back({Pixels::Palette8, Alpha::None, false});
    all.push_back({Pixels::Palette8, Alpha::Block, false});
    all.push_back({Pixels::Fill, Alpha::None, false});
    all.push_back({Pixels::Shade, Alpha::None, false});
    if (!convertible) return all;
    std::vector<Layout> kept;
    for (const Layout& l : all)
        if (l.alpha != Alpha::Byte && l.pixels != Pixels::Colour15 && l.pixels != Pixels::Colour24) kept.push_back(l);
    return kept;
}

// A font of one-colour glyphs (8-bit pictures with an alpha block, as the
// fonts of the program's metaset) for the characters the fuzz target
// writes; '~' is not drawn (no advance).
void AddFont(MetasetSpec& spec, int set, int firstId, const std::string& name, int shadowFont) {
    FontHeaderSpec h;
    h.name = name;
    h.lineHeight = 7;
    h.glyphSet = set - 1;
    h.shadowFont = shadowFont;
    const char codes[] = {'A', 'g', ' ', '\xE9', '~'};
    for (int i = 0; i < int(sizeof codes); ++i) {
        Frame f{Picture(3 + i % 2, 5), {Pixels::Palette8, Alpha::Block, false}};
        f.hotX = i - 1;
        spec.pixmaps.push_back({firstId + i, set, false, {f}});
        h.advance[uint8_t(codes[i])] = codes[i] == '~' ? 0 : uint8_t(4 + i);
        h.glyphIndex[uint8_t(codes[i])] = uint8_t(i);
    }
    spec.fontHeaders.push_back(MakeFontHeader(h));
}

// A metaset of the writer's: set 1 one plain pixmap of every layout (and a
// gap among its ids), set 2 animated pixmaps (a gap among them too) with
// hot spots, positions and tags, sets 3 and 4 a font each (the first with
// the second as its shadow), set 5 empty; two named pages leading to each
// other. Records of recordFormats; indirect names a record that converts
// another's (16-bit) sets, 0 none.
std::string WriterMetaset(const std::vector<int>& recordFormats, int indirect, int source) {
    MetasetSpec spec;
    spec.setCount = 5;
    spec.recordFormats = recordFormats;
    spec.indirectRecord = indirect;
    spec.indirectSource = source;
    int id = 1;
    for (const Layout& l : Layouts(indirect != 0)) spec.pixmaps.push_back({id++, 1, false, {Frame{Picture(5, 3), l}}});
    spec.pixmaps.push_back({id + 2, 1, false, {Frame{Row(70), {Pixels::Fill, Alpha::None, false}}}});
    spec.pixmaps.push_back({id + 3, 1, false, {Frame{Row(800), {Pixels::Fill, Alpha::None, false}}}});
    Frame moved{Picture(4, 4), {Pixels::Colour, Alpha::None, true}};
    moved.hotX = -3;
    moved.hotY = 2;
    moved.posX = 17;
    moved.posY = 5;
    moved.tag = 3;
    spec.pixmaps.push_back({40, 2, false, {Frame{Picture(2, 2), {}}}});
    spec.pixmaps.push_back(
            {42, 2, true, {moved, Frame{Picture(3, 2), {Pixels::Palette8, Alpha::Block, false}}, Frame{Row(4), {}}}});
    spec.pixmaps.push_back({44, 2, true, {Frame{Picture(1, 1), {Pixels::Shade, Alpha::None, false}}}});
    AddFont(spec, 3, 50, "Seed", 2);
    AddFont(spec, 4, 60, "Seed shadow", 0);
    spec.pages = {{"Page", 40, 7, {{2, 0, 0, 4, 4}, {1, -3, -2, 65535, 9}}}, {"Other", 0, 0, {{1, 1, 1, 2, 2}}}};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!BuildMetaset(spec, &bytes, &error)) std::fprintf(stderr, "fuzz_seeds: metaset: %s\n", error.c_str());
    return Bytes(bytes);
}

void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.resize(v.size() + 2);
    metaset::Put16(&v[v.size() - 2], uint16_t(x));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.resize(v.size() + 4);
    metaset::Put32(&v[v.size() - 4], x);
}

// A block of format, size and data (a hot spot a little off the corner).
std::vector<uint8_t> Block(uint8_t format, int width, int height, const std::vector<uint8_t>& data,
                           uint8_t palette = 0) {
    std::vector<uint8_t> b(metaset::kBlockHeaderSize);
    metaset::WriteBlockHeader(b.data(), {uint32_t(b.size() + data.size() + 1), format, palette, 129, 127,
                                         uint16_t(width), uint16_t(height), 2, 1, 5});
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0); // the spare byte
    return b;
}

// Run-length data: the row table, then the rows.
std::vector<uint8_t> Rows(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> out;
    uint32_t at = 0;
    Put32(out, 0);
    for (const auto& r : rows) Put32(out, at += uint32_t(r.size()));
    for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::vector<uint8_t> Filled(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(first + 37 * i);
    return v;
}

// Sets made by hand for what the writer never makes: alpha blocks of 1, 2
// and 4 bits, alpha blocks under colour pictures, pictures and runs with
// depth values, alpha bytes and blend runs in sets another record
// converts, 15- and 24-bit pictures among 16-bit ones, a third block, an
// entry without pictures, every form of fill count, a row ended by the
// end code. Record 1 holds the set in 5-6-5; records 2 and 3 convert it to
// 5-5-5 and to three bytes.
std::string HandMadeMetaset() {
    using namespace metaset;
    constexpr int kW = 3, kH = 2, kPixels = kW * kH;
    const std::vector<uint8_t> row16 = {0x41, 1, 2, 3, 4, 0x80, 5, 6, 7}; // copy 2, blend 1
    const std::vector<uint8_t> depthRow16 = {0x40, 1, 2, 3, 4, 0x81, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::vector<uint8_t> row24 = {0x00, 0x41, 1, 2, 3, 4, 5, 6}; // skip 1, copy 2
    const std::vector<uint8_t> ended = {0x40, 1, 2, 0xC0};             // copy 1, the end code
    const std::vector<uint8_t> fillRow = {3, 7, 0x40, 67, 8, 0x80, 10, 9, 0xC0, 5, 10, 0x00, 0x20, 0x03, 11};
    const int fillWidth = 3 + 67 + 266 + 517 + 800;
    const std::vector<uint8_t> shadeRow = {0x81, 0x01, 40, 200}; // skip 2, shade 2
    // Each entry: its image block and its alpha and third blocks (0: none).
    struct Entry {
        std::vector<uint8_t> image, alpha, third;
    };
    const std::vector<Entry> entries = {
            {Block(8, kW, kH, Filled(kPixels, 0), 1), Block(8, kW, kH, Filled(kPixels, 90)), {}},
            {Block(8, kW, kH, Filled(kPixels, 1), 2), Block(1, kW, kH, {0xA0, 0x40}), {}},
            {Block(8, kW, kH, Filled(kPixels, 2), 1), Block(2, kW, kH, {0x1B, 0xE4}), {}},
            {Block(8, kW, kH, Filled(kPixels, 3), 2), Block(4, kW, kH, {0x0F, 0x80, 0xF7, 0x30}), {}},
            {Block(16, kW, kH, Filled(2 * kPixels, 4)), Block(1, kW, kH, {0xC0, 0x20}), Block(16, 1, 1, {1, 2})},
            {Block(16, kW, kH, Filled(2 * kPixels, 5)), Block(8, kW, kH, Filled(kPixels, 60)), {}},
            {Block(16 | kFormatAlphaByte, kW, kH, Filled(3 * kPixels, 6)), {}, {}},
            {Block(16 | kFormatDepth, kW, kH, Filled(4 * kPixels, 7)), {}, {}},
            {Block(15, kW, kH, Filled(2 * kPixels, 8)), {}, {}},
            {Block(15 | kFormatAlphaByte, kW, kH, Filled(3 * kPixels, 9)), {}, {}},
            {Block(24, kW, kH, Filled(3 * kPixels, 10)), {}, {}},
            {Block(24 | kFormatAlphaByte, kW, kH, Filled(4 * kPixels, 11)), {}, {}},
            {Block(24 | kFormatDepth, kW, kH, Filled(5 * kPixels, 12)), {}, {}},
            {Block(kFormatRunLength | 16, kW, kH, Rows({row16, ended})), {}, {}},
            {Block(kFormatRunLength | kFormatDepth | 16, kW, kH, Rows({depthRow16, {0x40, 1, 2, 3, 4, 0xC0}})), {}, {}},
            {Block(kFormatRunLength | 15, kW, kH, Rows({row16, row16})), {}, {}},
            {Block(kFormatRunLength | 24, kW, kH, Rows({row24, {0x40, 1, 2, 3, 0xC0}})), {}, {}},
            {Block(kFormatRunLength | kFormatDepth | 24, 1, 1, Rows({{0x40, 1, 2, 3, 4, 5}})), {}, {}},
            {Block(kFormatFillRuns, fillWidth, 2, Rows({fillRow, fillRow})), {}, {}},
            {Block(kFormatShadeRuns, 4, 2, Rows({shadeRow, {0x83}})), {}, {}},
            {{}, {}, {}},
    };
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> set;
    auto add = [&](const std::vector<uint8_t>& b) -> uint32_t {
        if (b.empty()) return 0;
        blocks.push_back(b);
        return uint32_t(blocks.size());
    };
    for (const Entry& e : entries) {
        set.resize(set.size() + kEntrySize);
        const uint32_t image = add(e.image), alpha = add(e.alpha), third = add(e.third);
        WriteEntry(&set[set.size() - kEntrySize], {uint16_t(image), uint16_t(alpha), uint16_t(third)});
    }
    // One animated pixmap after the plain ones: the first and the third.
    set.resize(set.size() + 8, 0);
    Put16(set, 2);
    Put16(set, 0);
    Put16(set, 2);
    uint64_t converted = set.size();
    for (const auto& b : blocks) {
        set.insert(set.end(), b.begin(), b.end());
        converted += GraphicServer::ConvertedBlockSize(b.data(), 16, 24);
    }
    const uint32_t plain = uint32_t(entries.size());
    MetasetHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.recordCount = 3;
    h.setCount = 1;
    h.paletteCount = 2;
    h.highestPixmapId = plain + 1;
    h.indirectAllowed = 1;
    const uint32_t setTable = kHeaderSize + 3 * kRecordSize + 2 * kPaletteSize;
    std::vector<uint8_t> out(setTable + kSetRecordSize);
    WriteHeader(out.data(), h);
    const MetasetRecord records[] = {{16, setTable, 0}, {15, 0, 1}, {24, 0, 1}};
    for (int r = 0; r < 3; ++r) WriteRecord(&out[kHeaderSize + kRecordSize * r], records[r]);
    for (uint32_t i = 0; i < 2 * kPaletteSize; ++i) out[kHeaderSize + 3 * kRecordSize + i] = uint8_t(i * 7);
    WriteSetRecord(&out[setTable], {setTable + kSetRecordSize, uint32_t(set.size()), uint32_t(converted), 1, plain + 1,
                                    plain + 2, plain, 1, uint32_t(blocks.size())});
    out.insert(out.end(), set.begin(), set.end());
    return Bytes(out);
}

// Opens every record of the metaset and loads each of its sets, palettes
// and fonts; false (with the report's lines on standard error) when one is
// refused or the reader says anything at all about the seed.
bool MetasetOpens(const std::string& path, const std::string& bytes) {
    const std::string report = path + ".report";
    ReportRedirect(report.c_str());
    GraphicServer::Reset();
    const metaset::MetasetHeader h = metaset::ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()));
    bool ok = h.recordCount > 0;
    for (uint32_t r = 1; r <= h.recordCount; ++r) {
        ok = GraphicServer::OpenMetaset(int32_t(r), path.c_str()) && ok;
        for (uint32_t n = 1; n <= h.setCount; ++n) ok = GraphicServer::LoadSet(int32_t(n)) && ok;
        for (uint32_t n = 1; n <= h.paletteCount; ++n) ok = GraphicServer::LoadPalette(int32_t(n)) && ok;
        for (uint32_t n = 1; n <= h.fontCount; ++n) ok = GraphicServer::LoadFont(int32_t(n)) && ok;
        GraphicServer::CloseAll();
    }
    ReportRedirect(nullptr);
    std::string said;
    if (FILE* f = std::fopen(report.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) said.append(buffer, n);
        std::fclose(f);
    }
    std::remove(report.c_str());
    if (ok && said.empty()) return true;
    std::fprintf(stderr, "fuzz_seeds: the reader refuses the seed %s:\n%s", path.c_str(), said.c_str());
    return false;
}

// Writes a metaset seed and checks that it opens whole.
bool WriteMetaset(const std::string& dir, const std::string& name, const std::string& bytes) {
    const std::string target = "metaset_fuzz";
    return Write(dir, target, name, bytes) && MetasetOpens(dir + "/" + target + "/" + name, bytes);
}

// ---------------------------------------------------------------- sound files

SoundFileSound Sound(const SoundWaveFormat& format, size_t bytes) {
    SoundFileSound s;
    s.format = format;
    s.data.resize(bytes);
    for (size_t i = 0; i < bytes; ++i) s.data[i] = uint8_t(i * 37);
    return s;
}

// Sounds of 8 and 16 bits, mono and stereo, at four rates; one of a length
// that is no whole number of frames, one without data; one of each format
// the mixer refuses and one whose data lies past the file; sets that
// overlap, one empty, and ranges the reader refuses.
std::string FormatsSoundFile() {
    SoundFileImage image;
    image.fileId = 7;
    auto format = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign) {
        SoundWaveFormat f = PcmFormat(rate, channels, bits);
        f.formatTag = tag;
        f.blockAlign = blockAlign;
        return f;
    };
    image.sounds = {Sound(PcmFormat(11025, 1, 8), 64),    Sound(PcmFormat(22050, 2, 8), 64),
                    Sound(PcmFormat(44100, 1, 16), 64),   Sound(PcmFormat(8000, 2, 16), 64),
                    Sound(PcmFormat(22050, 1, 16), 33),   Sound(PcmFormat(22050, 1, 8), 0),
                    Sound(format(2, 1, 22050, 16, 2), 8), Sound(format(1, 3, 22050, 16, 6), 12),
                    Sound(format(1, 1, 22050, 24, 3), 9), Sound(format(1, 1, 0, 8, 1), 4),
                    Sound(format(1, 2, 22050, 16, 0), 8), Sound(PcmFormat(11025, 1, 8), 16)};
    const uint32_t count = uint32_t(image.sounds.size());
    image.sets = {{1, 7}, {3, count + 1}, {count, 2}, {5, 5}, {1, count + 2}, {0, 2}};
    std::vector<uint8_t> bytes = BuildSoundFile(image);
    // The last sound's data runs past the end of the file.
    const size_t last = kSoundWadHeaderSize + kSoundSetHeaderSize * image.sets.size() + kSoundHeaderSize * (count - 1);
    metaset::Put32(&bytes[last + 20], 4096);
    return Bytes(bytes);
}

// More sounds in one set than the sound system keeps (it skips those past
// its last id).
std::string ManySoundFile() {
    SoundFileImage image;
    for (int i = 0; i < 260; ++i) image.sounds.push_back(Sound(PcmFormat(22050, 1, 8), 2));
    image.sets = {{1, 261}, {250, 261}};
    return Bytes(BuildSoundFile(image));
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
                    WriteMetaset(dir, "own.bmb", WriterMetaset({15, 16, 24}, 0, 0)) &&
                    WriteMetaset(dir, "indirect.bmb", WriterMetaset({16, 24, 15}, 2, 1)) &&
                    WriteMetaset(dir, "hand.bmb", HandMadeMetaset()) &&
                    Write(dir, "soundfile_fuzz", "formats.wad", FormatsSoundFile()) &&
                    Write(dir, "soundfile_fuzz", "many.wad", ManySoundFile()) &&
                    Write(dir, "pcx_fuzz", "skin.pcx", WritePcxBytes(12, 5, std::vector<uint8_t>(60, 7)));
    return ok ? 0 : 1;
}
