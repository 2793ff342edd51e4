/*
 * Reads an MDL or MD2 model file once and turns it into one shared layout, then later makes
 * textures from its skins through replaceable hooks. SetFile only checks that the path opens and
 * stores it. Load reads the whole file into memory and tries ReadMdl, then ReadMd2. Each reader
 * checks counts against the bytes left before it copies anything. The accessors clamp skin and
 * frame references, and the Lerp methods blend two frames by a fraction. GetTextureTexelCount must
 * run before CreateTextures, because it sets textureWidth and textureHeight, which the resampling
 * uses.
 */
#include "models/AliasModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/Pcx.h"
#include "core/Report.h"
#include "models/ModelTables.h"
#include "os/Path.h"

namespace {

// The default fit makes each side the smallest power of two not below it, capped at 1 << 30; for
// example 300 becomes 512, and a side of 0 or 1 becomes 1. The third argument is ignored.
void RoundUpToPowersOfTwo(int32_t* width, int32_t* height, int) {
    for (int32_t* side : {width, height}) {
        int32_t p = 1;
        while (p < *side && p < (1 << 30)) p <<= 1;
        *side = p;
    }
}
// The default create and delete hooks make no texture and leave the name 0, so skins stay
// untextured until an installer replaces them.
void NoImage(uint32_t* name, const uint8_t*, int32_t, int32_t, int, int32_t) { *name = 0; }
void NoDelete(uint32_t* name) { *name = 0; }

// 'm' goes in the lowest byte, 'd' in the next and 'l' in the third; the top byte is 0.
constexpr uint32_t kModelTag = 'm' | ('d' << 8) | ('l' << 16);
// Longest joined skin path.
constexpr size_t kMaxPath = 1024;
// Texture coordinate indexes are 16 bits.
constexpr int32_t kMaxIndexCount = 65536;

// Sequential reads from a file held in memory; every read checks the bytes
// left.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    // The check compares n with size - pos rather than pos + n, which cannot wrap because pos
    // never passes size. A failed read leaves pos unchanged.
    bool Read(void* out, size_t n) {
        if (n > size - pos) return false;
        // An empty list has no storage (a null pointer): nothing to copy.
        if (n == 0) return true;
        std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    template <typename T>
    bool Get(T& out) {
        // Copies the raw bytes of T, so a struct read this way must match the file layout byte for
        // byte; the static_asserts below hold that.
        return Read(&out, sizeof out);
    }
    // Seek is absolute, and an offset equal to size is accepted, leaving no bytes to read.
    bool Seek(int64_t offset) {
        if (offset < 0 || uint64_t(offset) > size) return false;
        pos = size_t(offset);
        return true;
    }
    size_t Left() const { return size - pos; }
};

struct MdlHeader {
    char magic[4];
    int32_t version;
    float scale[3];
    float translation[3];
    float radius;
    float eye[3];
    int32_t skinCount, skinWidth, skinHeight, vertexCount, triangleCount, frameCount;
    int32_t syncType, flags;
    float size;
};
// The header is copied in one read, so it must be exactly the 84 file bytes, with no padding.
static_assert(sizeof(MdlHeader) == 84);

struct Md2Header {
    char magic[4];
    int32_t version, skinWidth, skinHeight, frameSize, skinCount, vertexCount, texCoordCount, triangleCount,
            commandCount, frameCount, skinOffset, texCoordOffset, triangleOffset, frameOffset, commandOffset, endOffset;
};
static_assert(sizeof(Md2Header) == 68);

struct MdlTexVertex {
    int32_t onSeam, s, t;
};
struct MdlTriangle {
    int32_t facesFront, vertex[3];
};

// Whether count records of size bytes can still follow.
bool Fits(const ByteReader& r, int64_t count, int64_t size) { return count >= 0 && count * size <= int64_t(r.Left()); }

} // namespace

// These defaults stay in use until the renderer's installer overwrites the table.
ModelTextureHooks gModelTextureHooks = {RoundUpToPowersOfTwo, NoImage, NoDelete};

// Unload hands every created texture to the delete hook before the lists go away.
AliasModel::~AliasModel() { Unload(); }

void AliasModel::SetName(const char* name) { name_ = name ? name : ""; }

// With a null argument, or a path that does not open, nothing is stored and 0 is returned. The
// file is closed again at once, because Load reopens it.
int AliasModel::SetFile(const char* path, const char* directory) {
    if (!path || !directory) return 0;
    FILE* f = os::OpenFile(path, "rb");
    if (!f) return 0;
    std::fclose(f);
    path_ = path;
    directory_ = directory;
    return 1;
}

// Always returns 0, so a parse step can end with return Fail(...).
int AliasModel::Fail(const char* reason) {
    Report("Model %s: %s", path_.c_str(), reason);
    return 0;
}

// Resets only the header fields; the lists, loaded and texturesMade are handled by Unload.
void AliasModel::ClearHeader() {
    tag = 0;
    reserved = 0;
    radius = 0;
    eye[0] = eye[1] = eye[2] = 0;
    skinWidth = skinHeight = skinCount = vertexCount = texCoordCount = triangleCount = frameCount = 0;
}

// A model that is already loaded returns 1 without reading again. The size check comes before each
// append, so the buffer never grows past kMaxFileSize. A read error ends the loop the same way end
// of file does.
int AliasModel::Load() {
    if (loaded) return 1;
    Unload();
    FILE* f = os::OpenFile(path_, "rb");
    if (!f) return 0;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (data.size() + n > kMaxFileSize) {
            std::fclose(f);
            return Fail("file too large");
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    std::fclose(f);
    // Unload clears whatever a failed reader left behind before the next reader starts. A file
    // with either magic has already reported its reason, so only a file with neither magic gets
    // "not a model file".
    if (!ReadMdl(data.data(), data.size())) {
        Unload();
        if (!ReadMd2(data.data(), data.size())) {
            Unload();
            if (data.size() < 4 ||
                (std::memcmp(data.data(), "IDPO", 4) != 0 && std::memcmp(data.data(), "IDP2", 4) != 0))
                Fail("not a model file");
            return 0;
        }
    }
    loaded = 1;
    return 1;
}

// The name, path and directory are kept, so a later Load can read the same file again. Always
// returns 1.
int AliasModel::Unload() {
    ClearHeader();
    for (SkinGroup& skin : skins)
        for (uint32_t& texture : skin.textures)
            if (texture) gModelTextureHooks.deleteImage(&texture);
    skins.clear();
    skinCoords.clear();
    texCoords.clear();
    triangles.clear();
    frames.clear();
    loaded = 0;
    texturesMade = 0;
    return 1;
}

// The MDL parts follow one another with no offsets: header, skins, texture vertices, triangles,
// then frames, all read in that order.
int AliasModel::ReadMdl(const uint8_t* data, size_t size) {
    ByteReader r{data, size};
    MdlHeader h;
    if (!r.Get(h) || std::memcmp(h.magic, "IDPO", 4) != 0) return 0;
    ClearHeader();
    tag = kModelTag;
    radius = h.radius;
    std::copy(h.eye, h.eye + 3, eye);
    if (h.skinCount <= 0) return Fail("no skins");
    if (h.skinWidth <= 0 || h.skinHeight <= 0) return Fail("bad skin size");
    // The product is taken in 64 bits; for example 320 x 200 gives 64000 bytes per skin picture.
    int64_t skinBytes = int64_t(h.skinWidth) * h.skinHeight;
    if (skinBytes > int64_t(r.Left())) return Fail("short file");
    // A seam can add at most one pair per vertex, so 2 x vertexCount pairs may not exceed 65536 if
    // they are to keep 16-bit indexes.
    if (h.vertexCount < 0 || int64_t(h.vertexCount) * 2 > kMaxIndexCount) return Fail("bad vertex count");
    if (h.triangleCount < 0) return Fail("bad triangle count");
    if (h.frameCount <= 0) return Fail("no frames");
    skinWidth = h.skinWidth;
    skinHeight = h.skinHeight;
    skinCount = h.skinCount;
    vertexCount = h.vertexCount;
    triangleCount = h.triangleCount;
    frameCount = h.frameCount;

    // A type of 0 is a single picture. Any other type is a group: a count, one float interval per
    // picture, then the pictures.
    for (int32_t i = 0; i < skinCount; ++i) {
        int32_t type;
        if (!r.Get(type)) return Fail("short file");
        SkinGroup skin;
        if (type == 0) {
            skin.frameCount = 1;
            skin.intervals.assign(1, 0.0f);
        } else {
            if (!r.Get(skin.frameCount)) return Fail("short file");
            if (skin.frameCount <= 0) return Fail("empty skin group");
            // Intervals and pictures are checked together before either is read; for example 3
            // pictures of 64000 bytes need 3 x 64004 bytes left.
            if (!Fits(r, skin.frameCount, 4 + skinBytes)) return Fail("short file");
            skin.intervals.resize(size_t(skin.frameCount));
            r.Read(skin.intervals.data(), skin.intervals.size() * 4);
        }
        // This check covers the single-picture case; for a group it repeats the check above on the
        // bytes still left.
        if (!Fits(r, skin.frameCount, skinBytes)) return Fail("short file");
        skin.pixels.resize(size_t(skin.frameCount));
        skin.textures.assign(size_t(skin.frameCount), 0);
        for (auto& pixels : skin.pixels) {
            pixels.resize(size_t(skinBytes));
            r.Read(pixels.data(), pixels.size());
        }
        skins.push_back(std::move(skin));
    }

    // Each texture vertex is 12 bytes (onSeam, s, t), and each file triangle is 16 bytes.
    if (!Fits(r, vertexCount, sizeof(MdlTexVertex))) return Fail("short file");
    std::vector<MdlTexVertex> texVertices(static_cast<size_t>(vertexCount));
    r.Read(texVertices.data(), texVertices.size() * sizeof(MdlTexVertex));
    if (!Fits(r, triangleCount, sizeof(MdlTriangle))) return Fail("short file");
    std::vector<MdlTriangle> fileTriangles(static_cast<size_t>(triangleCount));
    r.Read(fileTriangles.data(), fileTriangles.size() * sizeof(MdlTriangle));

    // At the start there is one (s, t) pair per vertex, so a corner's texture index equals its
    // vertex index unless the seam rule below changes it.
    skinCoords.resize(size_t(vertexCount) * 2);
    for (int32_t i = 0; i < vertexCount; ++i) {
        skinCoords[size_t(i) * 2] = uint16_t(texVertices[size_t(i)].s);
        skinCoords[size_t(i) * 2 + 1] = uint16_t(texVertices[size_t(i)].t);
    }
    // Where each (s, t) pair first stands in the list, filled on the first
    // seam vertex: a search from the start of the list for every back
    // corner would hold the load for minutes over the millions of
    // triangles a file of the largest size read can hold.
    std::unordered_map<uint32_t, uint16_t> firstIndex;
    // Puts s in the low 16 bits and t in the high 16, giving one key per pair.
    auto pairKey = [](uint16_t s, uint16_t t) { return uint32_t(s) | uint32_t(t) << 16; };
    triangles.resize(size_t(triangleCount));
    for (int32_t i = 0; i < triangleCount; ++i) {
        const MdlTriangle& in = fileTriangles[size_t(i)];
        ModelTriangle& out = triangles[size_t(i)];
        for (int k = 0; k < 3; ++k) {
            int32_t v = in.vertex[k];
            if (v < 0 || v >= vertexCount) return Fail("triangle vertex out of range");
            out.vertex[k] = uint16_t(v);
            out.texCoord[k] = uint16_t(v);
            // Only corners of triangles not facing front that use a seam vertex get the shifted
            // coordinate.
            if (in.facesFront || !texVertices[size_t(v)].onSeam) continue;
            // The back half of the skin lies half its width to the right;
            // the coordinates are kept to 16 bits, so the sum is taken in
            // unsigned arithmetic, which wraps where a file's s would not fit.
            uint16_t s = uint16_t(uint32_t(texVertices[size_t(v)].s) + uint32_t(skinWidth / 2));
            uint16_t t = uint16_t(texVertices[size_t(v)].t);
            // The map is built once, and only when a seam corner exists. Walking c downward means
            // the lowest index of a repeated pair is written last and kept.
            if (firstIndex.empty())
                for (size_t c = skinCoords.size() / 2; c-- > 0;)
                    firstIndex[pairKey(skinCoords[c * 2], skinCoords[c * 2 + 1])] = uint16_t(c);
            // At most twice the vertex count (65536) pairs: every index fits.
            const auto [entry, added] = firstIndex.emplace(pairKey(s, t), uint16_t(skinCoords.size() / 2));
            if (added) {
                skinCoords.push_back(s);
                skinCoords.push_back(t);
            }
            out.texCoord[k] = entry->second;
        }
    }
    // The count now includes the pairs added for back seam corners.
    texCoordCount = int32_t(skinCoords.size() / 2);

    // Each frame record has 8 bytes of bounds, a 16-byte name and 4 bytes per packed vertex; for
    // example 100 vertices make 424 bytes.
    const int64_t frameBytes = 24 + int64_t(vertexCount) * 4;
    for (int32_t i = 0; i < frameCount; ++i) {
        int32_t type;
        if (!r.Get(type)) return Fail("short file");
        AliasFrame frame;
        std::copy(h.scale, h.scale + 3, frame.scale);
        std::copy(h.translation, h.translation + 3, frame.translation);
        int32_t simpleFrames = 1;
        if (type != 0) {
            if (!r.Get(simpleFrames)) return Fail("short file");
            if (simpleFrames <= 0) return Fail("empty frame group");
            // For a group, the group's bounds are kept; the first frame's own bounds are read
            // below but stored only when type is 0.
            if (!r.Read(frame.boundsMin, 4) || !r.Read(frame.boundsMax, 4)) return Fail("short file");
            if (!Fits(r, simpleFrames, 4 + frameBytes)) return Fail("short file");
            // pos is moved directly because Fits above has already covered these interval bytes.
            r.pos += size_t(simpleFrames) * 4; // the intervals are not kept
        }
        // Every frame of the group must fit before the first one is read.
        if (!Fits(r, simpleFrames, frameBytes)) return Fail("short file");
        uint8_t bounds[8];
        r.Read(bounds, 8);
        if (type == 0) {
            std::copy(bounds, bounds + 4, frame.boundsMin);
            std::copy(bounds + 4, bounds + 8, frame.boundsMax);
        }
        r.Read(frame.name, 16);
        // The terminator is forced so that a full 16-byte name still ends inside the array.
        frame.name[15] = '\0';
        frame.vertices.resize(size_t(vertexCount));
        r.Read(frame.vertices.data(), frame.vertices.size() * 4);
        // Of a group only its first frame is kept.
        r.pos += size_t(simpleFrames - 1) * size_t(frameBytes);
        frames.push_back(std::move(frame));
    }
    return frames.empty() ? Fail("no frames") : 1;
}

// MD2 sections sit at offsets given in the header. Each section's range is checked first, then the
// sections are read by seeking to each offset in turn.
int AliasModel::ReadMd2(const uint8_t* data, size_t size) {
    ByteReader r{data, size};
    Md2Header h;
    if (!r.Get(h) || std::memcmp(h.magic, "IDP2", 4) != 0) return 0;
    ClearHeader();
    tag = kModelTag;
    if (h.skinCount <= 0) return Fail("no skins");
    // The pixel count is capped at kPcxMaxPixels, the same bound the PCX skins are read under.
    if (h.skinWidth <= 0 || h.skinHeight <= 0 || int64_t(h.skinWidth) * h.skinHeight > int64_t(kPcxMaxPixels))
        return Fail("bad skin size");
    if (h.vertexCount < 0 || h.vertexCount > kMaxIndexCount) return Fail("bad vertex count");
    if (h.texCoordCount < 0 || h.texCoordCount > kMaxIndexCount) return Fail("bad texture coordinate count");
    if (h.triangleCount < 0) return Fail("bad triangle count");
    if (h.frameCount <= 0) return Fail("no frames");
    skinWidth = h.skinWidth;
    skinHeight = h.skinHeight;
    skinCount = h.skinCount;
    vertexCount = h.vertexCount;
    texCoordCount = h.texCoordCount;
    triangleCount = h.triangleCount;
    frameCount = h.frameCount;
    if (!r.Seek(h.skinOffset) || !Fits(r, skinCount, 64)) return Fail("short file");
    if (!r.Seek(h.texCoordOffset) || !Fits(r, texCoordCount, 4)) return Fail("short file");
    if (!r.Seek(h.triangleOffset) || !Fits(r, triangleCount, 12)) return Fail("short file");
    // A frame record is 12 bytes of scale, 12 of translation and 16 of name, plus 4 per vertex.
    if (!r.Seek(h.frameOffset) || !Fits(r, frameCount, 40 + int64_t(vertexCount) * 4)) return Fail("short file");

    r.Seek(h.skinOffset);
    // Each skin is a 64-byte file name, joined to directory_ and read as a PCX picture that must
    // match the header's skin size.
    for (int32_t i = 0; i < skinCount; ++i) {
        char name[65] = {};
        r.Read(name, 64); // a name without a terminator ends at 64
        if (directory_.size() + std::strlen(name) >= kMaxPath) return Fail("skin path too long");
        FILE* f = os::OpenFile(directory_ + name, "rb");
        if (!f) return Fail("skin missing");
        uint8_t palette[768];
        uint8_t* pixels = nullptr;
        int32_t w = 0, hgt = 0, images = 0;
        int ok = ReadPcx(f, palette, &pixels, 0, &w, &hgt, &images);
        std::fclose(f);
        if (!ok) return Fail("bad skin picture");
        if (w != skinWidth || hgt != skinHeight) {
            delete[] pixels;
            return Fail("skin of the wrong size");
        }
        SkinGroup skin;
        skin.frameCount = 1;
        skin.intervals.assign(1, 0.0f);
        skin.textures.assign(1, 0);
        // The picture is copied into the skin's vector, and the buffer from ReadPcx is freed with
        // delete[].
        skin.pixels.emplace_back(pixels, pixels + size_t(w) * size_t(hgt));
        delete[] pixels;
        // The remap gives each index its gMdlPalette equivalent, so MD2 skins end up in the same
        // palette as MDL ones.
        for (uint8_t& p : skin.pixels[0]) p = gMd2PaletteRemap[p];
        skins.push_back(std::move(skin));
    }

    r.Seek(h.texCoordOffset);
    skinCoords.resize(size_t(texCoordCount) * 2);
    r.Read(skinCoords.data(), skinCoords.size() * 2);

    r.Seek(h.triangleOffset);
    triangles.resize(size_t(triangleCount));
    // ModelTriangle is three vertex indexes then three texture indexes, 12 bytes as in the file,
    // so the whole list is copied at once and checked afterwards.
    r.Read(triangles.data(), triangles.size() * sizeof(ModelTriangle));
    for (const ModelTriangle& t : triangles)
        for (int k = 0; k < 3; ++k)
            if (t.vertex[k] >= vertexCount || t.texCoord[k] >= texCoordCount)
                return Fail("triangle index out of range");

    r.Seek(h.frameOffset);
    for (int32_t i = 0; i < frameCount; ++i) {
        AliasFrame frame;
        r.Read(frame.scale, 12);
        r.Read(frame.translation, 12);
        r.Read(frame.name, 16);
        frame.name[15] = '\0';
        // MD2 frames carry no bounds, so they span the full range: the minimum stays 0 and the
        // maximum is set to 255.
        std::fill(frame.boundsMax, frame.boundsMax + 3, uint8_t(255));
        frame.vertices.resize(size_t(vertexCount));
        r.Read(frame.vertices.data(), frame.vertices.size() * 4);
        frames.push_back(std::move(frame));
    }
    return frames.empty() ? Fail("no frames") : 1;
}

// Puts the skin in [0, skins - 1] and the frame in [0, that skin's frameCount - 1]; for example
// skin 5 of 2 becomes 1, and frame -3 becomes 0. With no skins the result is {0, 0}.
SkinFrameRef AliasModel::Clamp(SkinFrameRef ref) const {
    int32_t skin = std::clamp(ref.skin, 0, std::max(0, int32_t(skins.size()) - 1));
    int32_t last = skins.empty() ? 0 : skins[size_t(skin)].frameCount - 1;
    int32_t frame = ref.frame < 0 ? 0 : std::min(ref.frame, last);
    return {skin, frame};
}

// Gives 0 when there is no skin, or when its texture has not been made yet.
void AliasModel::GetSkinTexture(uint32_t* name, SkinFrameRef ref) const {
    SkinFrameRef c = Clamp(ref);
    *name = skins.empty() || skins[size_t(c.skin)].textures.empty() ? 0
                                                                    : skins[size_t(c.skin)].textures[size_t(c.frame)];
}

// Null once CreateTextures has released the pixels.
const uint8_t* AliasModel::GetSkinPixels(SkinFrameRef ref) const {
    SkinFrameRef c = Clamp(ref);
    if (skins.empty() || skins[size_t(c.skin)].pixels.empty()) return nullptr;
    return skins[size_t(c.skin)].pixels[size_t(c.frame)].data();
}

// An index outside the list is clamped to the first or last frame, so the result is null only when
// there are no frames.
const AliasFrame* AliasModel::GetFrame(int n) const {
    if (frames.empty()) return nullptr;
    if (n < 0) return &frames[0];
    if (size_t(n) >= frames.size()) return &frames.back();
    return &frames[size_t(n)];
}

const PackedVertex* AliasModel::GetFrameVertices(int n) const {
    const AliasFrame* f = GetFrame(n);
    return f ? f->vertices.data() : nullptr;
}

// Written as !(t >= 0) so that NaN also gives 0; values above 1 give 1.
float AliasModel::Fraction(const ModelFrameInfo& info) const {
    float t = info.fraction;
    if (!(t >= 0.0f)) return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

// out must hold 3 x vertexCount floats. Each coordinate is decoded as byte x scale + translation
// in both frames, then blended and shifted by -eye; for example t = 0.25 gives 0.75 a + 0.25 b.
int AliasModel::LerpVertices(float* out, const ModelFrameInfo& info) const {
    const AliasFrame* a = GetFrame(info.frame);
    const AliasFrame* b = GetFrame(info.nextFrame);
    if (!a || !b) return 0;
    float t = Fraction(info);
    for (int32_t i = 0; i < vertexCount; ++i)
        for (int k = 0; k < 3; ++k) {
            float pb = b->vertices[size_t(i)].v[k] * b->scale[k] + b->translation[k];
            float pa = a->vertices[size_t(i)].v[k] * a->scale[k] + a->translation[k];
            out[i * 3 + k] = pb * t + pa * (1.0f - t) - eye[k];
        }
    return 1;
}

// Only the low 8 bits of lightRow select the table row. Each frame's normal index picks a shade,
// and the two shades are blended by t, rounded and clamped to 0..255.
int AliasModel::ShadeOf(const ModelFrameInfo& info, int vertex) const {
    const AliasFrame* a = GetFrame(info.frame);
    const AliasFrame* b = GetFrame(info.nextFrame);
    float t = Fraction(info);
    const uint8_t* row = gModelShadeTable[info.lightRow & 255];
    float value = row[a->vertices[size_t(vertex)].normal] * (1.0f - t) + row[b->vertices[size_t(vertex)].normal] * t;
    return std::clamp(int(std::lround(value)), 0, 255);
}

int AliasModel::LerpShadeRgb(uint8_t* out, const ModelFrameInfo& info) const {
    if (frames.empty()) return 0;
    // The same shade is written to all three channels, giving grey.
    for (int32_t i = 0; i < vertexCount; ++i) out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = uint8_t(ShadeOf(info, i));
    return 1;
}

int AliasModel::LerpShade(uint8_t* out, const ModelFrameInfo& info) const {
    if (frames.empty()) return 0;
    for (int32_t i = 0; i < vertexCount; ++i) out[i] = uint8_t(ShadeOf(info, i));
    return 1;
}

// Adds the texel count of each level, halving both sides until neither is above 1; for example 4 x
// 4 gives 16 + 4 + 1 = 21. This matches the loop in ResampleSkin, which writes 3 bytes per texel.
int64_t ResampledTexelCount(int32_t W, int32_t H) {
    int64_t total = int64_t(W) * H;
    while (W > 1 || H > 1) {
        W /= 2;
        H /= 2;
        total += int64_t(W) * H;
    }
    return total;
}

// Stores the fitted size in textureWidth and textureHeight for CreateTextures. Returns 0 for a
// model that is not loaded.
int64_t AliasModel::GetTextureTexelCount() {
    if (!loaded) return 0;
    textureWidth = skinWidth;
    textureHeight = skinHeight;
    gModelTextureHooks.fitTextureSize(&textureWidth, &textureHeight, 1);
    // Every level ResampleSkin writes, so the scratch buffer holds them all.
    return ResampledTexelCount(textureWidth, textureHeight);
}

// Level 0 is a nearest-pixel sample with a 16.16 fixed-point step. For example w = 300 and W = 256
// give sx = 76800, so column 255 reads source column (255 x 76800) >> 16 = 298; the min keeps the
// source index in range.
void ResampleSkin(uint8_t* out, const uint8_t* pixels, int32_t w, int32_t h, int32_t W, int32_t H) {
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
    int64_t sx = std::llround(double(w) / W * 65536.0);
    int64_t sy = std::llround(double(h) / H * 65536.0);
    uint8_t* o = out;
    int64_t v = 0;
    for (int32_t r = 0; r < H; ++r, v += sy) {
        int64_t row = std::min<int64_t>(v >> 16, h - 1);
        int64_t u = 0;
        for (int32_t c = 0; c < W; ++c, u += sx) {
            int64_t col = std::min<int64_t>(u >> 16, w - 1);
            const uint8_t* rgb = gMdlPalette[pixels[row * w + col]];
            *o++ = rgb[0];
            *o++ = rgb[1];
            *o++ = rgb[2];
        }
    }
    // Each further level averages 2 x 2 texels of the level before it and is written straight
    // after it; previous then points to the start of the level just written.
    const uint8_t* previous = out;
    while (W > 1 || H > 1) {
        int32_t pw = W;
        W /= 2;
        H /= 2;
        for (int32_t r = 0; r < H; ++r)
            for (int32_t c = 0; c < W; ++c)
                for (int k = 0; k < 3; ++k) {
                    const uint8_t* p = previous + (size_t(r) * 2 * pw + size_t(c) * 2) * 3 + k;
                    int sum = p[0] + p[3] + p[pw * 3] + p[pw * 3 + 3];
                    *o++ = uint8_t(sum >> 2);
                }
        previous = o - size_t(W) * H * 3;
    }
}

// Needs textureWidth and textureHeight from GetTextureTexelCount, and scratch large enough for
// every level. Texel coordinates become fractions of the skin, for example s = 148 of width 296
// gives 0.5. After one successful call, later calls return 1 without doing anything.
int AliasModel::CreateTextures(uint8_t* scratch) {
    if (!loaded) return 0;
    if (texturesMade) return 1;
    texCoords.resize(skinCoords.size());
    for (size_t i = 0; i < skinCoords.size(); i += 2) {
        texCoords[i] = float(skinCoords[i]) / float(skinWidth);
        texCoords[i + 1] = float(skinCoords[i + 1]) / float(skinHeight);
    }
    // Swapping with an empty vector releases the storage as well, which leaves GetSkinCoords
    // returning null.
    std::vector<uint16_t>().swap(skinCoords);
    for (SkinGroup& skin : skins) {
        for (size_t f = 0; f < skin.pixels.size() && f < skin.textures.size(); ++f) {
            ResampleSkin(scratch, skin.pixels[f].data(), skinWidth, skinHeight, textureWidth, textureHeight);
            // Each skin frame overwrites the scratch buffer and gets the next serial value.
            gModelTextureHooks.createImage(&skin.textures[f], scratch, textureWidth, textureHeight, 0,
                                           gModelTextureSerial++);
        }
        // Only the textures remain: the model is loaded again for the next level.
        std::vector<std::vector<uint8_t>>().swap(skin.pixels);
    }
    texturesMade = 1;
    return 1;
}
