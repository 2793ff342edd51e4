/*
 * Serialises alias models, PCX pictures and model lists into byte strings, and writes demo models
 * to disk. The helpers append raw values to a growing std::string. WriteMdlBytes appends sections
 * in file order, while WriteMd2Bytes first derives every section's offset from the list sizes so
 * that its header can come before the data. MakeDemoMdl builds an MdlSpec that WriteDemoModels
 * passes through WriteMdlBytes and WriteFileBytes, once per entity model name.
 */
#include "writers/ModelWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "world/ModelEntities.h"

namespace {

// Appends the value's bytes in the host's byte order with no padding, so the field is exactly
// sizeof T wide; callers name T where the width matters.
template <typename T>
void Put(std::string& s, T v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void PutFloats(std::string& s, const float* v, int n) {
    for (int i = 0; i < n; ++i) Put(s, v[i]);
}
// Fixed-width field: longer names are cut and shorter ones padded with NULs, so a name of exactly
// size bytes has no terminator.
void PutName(std::string& s, const std::string& name, size_t size) {
    std::string n = name.substr(0, size);
    n.resize(size, '\0');
    s += n;
}
void PutVertices(std::string& s, const std::vector<ModelVertexSpec>& vs) {
    for (const auto& v : vs) {
        s.push_back(char(v.x));
        s.push_back(char(v.y));
        s.push_back(char(v.z));
        s.push_back(char(v.normal));
    }
}

} // namespace

std::string WriteMdlBytes(const MdlSpec& spec) {
    std::string s = "IDPO";
    Put<int32_t>(s, 6);
    PutFloats(s, spec.scale, 3);
    PutFloats(s, spec.translation, 3);
    Put(s, spec.radius);
    PutFloats(s, spec.eye, 3);
    // An override of 0 or more replaces only the header count; the lists are still written in
    // full, so the header can disagree with the data.
    Put<int32_t>(s, spec.skinCountOverride >= 0 ? spec.skinCountOverride : int32_t(spec.skins.size()));
    Put(s, spec.skinWidth);
    Put(s, spec.skinHeight);
    Put<int32_t>(s, spec.vertexCountOverride >= 0 ? spec.vertexCountOverride : int32_t(spec.texVertices.size()));
    Put<int32_t>(s, int32_t(spec.triangles.size()));
    Put<int32_t>(s, spec.frameCountOverride >= 0 ? spec.frameCountOverride : int32_t(spec.frames.size()));
    Put<int32_t>(s, 0);
    Put<int32_t>(s, 0);
    Put<float>(s, 1.0f);
    for (const auto& skin : spec.skins) {
        // A one-frame skin is tagged 0 and written as bare pixels; a larger one is tagged 1, then
        // its count, intervals 0.1, 0.2, ..., then every frame's pixels, copied with no check
        // against skinWidth times skinHeight.
        if (skin.size() == 1) {
            Put<int32_t>(s, 0);
        } else {
            Put<int32_t>(s, 1);
            Put<int32_t>(s, int32_t(skin.size()));
            for (size_t i = 0; i < skin.size(); ++i) Put<float>(s, 0.1f * float(i + 1));
        }
        for (const auto& pixels : skin) s += pixels;
    }
    for (const auto& t : spec.texVertices) {
        Put(s, t.onSeam);
        Put(s, t.s);
        Put(s, t.t);
    }
    for (const auto& t : spec.triangles) {
        Put(s, t.facesFront);
        for (int k = 0; k < 3; ++k) Put(s, t.v[k]);
    }
    for (const auto& group : spec.frames) {
        if (group.size() == 1) {
            Put<int32_t>(s, 0);
        } else {
            Put<int32_t>(s, 1);
            Put<int32_t>(s, int32_t(group.size()));
            s.append("\0\0\0\0\xff\xff\xff\0", 8);
            for (size_t i = 0; i < group.size(); ++i) Put<float>(s, 0.1f * float(i + 1));
        }
        for (const auto& f : group) {
            s.append("\x01\x02\x03\0\xf0\xf1\xf2\0", 8);
            PutName(s, f.name, 16);
            PutVertices(s, f.vertices);
        }
    }
    return s;
}

std::string WriteMd2Bytes(const Md2Spec& spec) {
    // The header is the 4-byte magic plus 16 int32 fields; skins take 64 bytes each, texture
    // coordinates 4 and triangles 12, so one skin, three coordinates and one triangle give offsets
    // 68, 132 and 144.
    const int32_t header = 68;
    int32_t skinOffset = header;
    int32_t texOffset = skinOffset + int32_t(spec.skinNames.size()) * 64;
    int32_t triOffset = texOffset + int32_t(spec.texCoords.size()) * 4;
    int32_t frameOffset = triOffset + int32_t(spec.triangles.size()) * 12;
    // 24 bytes of scale and translation, a 16-byte name and 4 bytes per vertex: 52 for vertexCount
    // 3; each frame must hold exactly vertexCount vertices for the offsets to match.
    int32_t frameSize = 40 + spec.vertexCount * 4;
    int32_t end = frameOffset + int32_t(spec.frames.size()) * frameSize;
    std::string s = "IDP2";
    for (int32_t v : {8, spec.skinWidth, spec.skinHeight, frameSize, int32_t(spec.skinNames.size()), spec.vertexCount,
                      int32_t(spec.texCoords.size()), int32_t(spec.triangles.size()), 0, int32_t(spec.frames.size()),
                      skinOffset, texOffset, triOffset, frameOffset, end, end})
        Put(s, v);
    for (const auto& n : spec.skinNames) PutName(s, n, 64);
    for (const auto& t : spec.texCoords) {
        Put(s, t.s);
        Put(s, t.t);
    }
    for (const auto& t : spec.triangles) {
        for (int k = 0; k < 3; ++k) Put(s, t.v[k]);
        for (int k = 0; k < 3; ++k) Put(s, t.tc[k]);
    }
    for (const auto& f : spec.frames) {
        PutFloats(s, f.scale, 3);
        PutFloats(s, f.translation, 3);
        PutName(s, f.name, 16);
        PutVertices(s, f.vertices);
    }
    return s;
}

std::string WritePcxBytes(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                          const std::vector<uint8_t>& palette) {
    std::string s(128, '\0');
    s[0] = 10;
    s[1] = 5;
    s[2] = 1;
    s[3] = 8;
    s[8] = char((width - 1) & 0xFF);
    s[9] = char((width - 1) >> 8);
    s[10] = char((height - 1) & 0xFF);
    s[11] = char((height - 1) >> 8);
    s[65] = 1;
    s[66] = char(width & 0xFF);
    s[67] = char(width >> 8);
    for (int32_t y = 0; y < height; ++y) {
        int32_t x = 0;
        while (x < width) {
            uint8_t v = pixels[size_t(y) * size_t(width) + size_t(x)];
            int32_t run = 1;
            while (x + run < width && run < 63 && pixels[size_t(y) * size_t(width) + size_t(x + run)] == v) ++run;
            // A lone byte of 0xC0 or above also needs a count, or it would read as one: row
            // 5,5,5,200 becomes C3 05 C1 C8.
            if (run > 1 || v >= 0xC0) s.push_back(char(0xC0 | run));
            s.push_back(char(v));
            x += run;
        }
    }
    s.push_back(12);
    // A palette of any other length becomes a grey ramp: i / 3 gives each entry equal red, green
    // and blue, from 0 to 255.
    for (int i = 0; i < 768; ++i) s.push_back(char(palette.size() == 768 ? palette[size_t(i)] : i / 3));
    return s;
}

std::string WriteModelListText(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s;
    for (const auto& e : entries) s += e.first + " " + e.second + "\n";
    return s;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

MdlSpec MakeDemoMdl(int frames, uint8_t colour) {
    MdlSpec spec;
    spec.skinWidth = 16;
    spec.skinHeight = 16;
    std::string skin(256, char(colour));
    for (int i = 0; i < 16; ++i) skin[size_t(i * 16 + i)] = char(colour + 8); // a diagonal stripe
    spec.skins = {{skin}};
    spec.texVertices = {{0, 0, 0}, {1, 8, 0}, {0, 15, 15}, {1, 0, 15}};
    spec.triangles = {{1, {0, 1, 2}}, {0, {0, 2, 3}}, {1, {0, 3, 1}}, {0, {1, 3, 2}}};
    // A packed 128 maps to 128 * 0.25 - 32 = 0, so the shape turns about the origin.
    spec.scale[0] = spec.scale[1] = spec.scale[2] = 0.25f;
    spec.translation[0] = spec.translation[1] = -32;
    spec.translation[2] = 0;
    spec.radius = 32;
    // With frames 0 nothing is added and the division is never reached; the fourth vertex rises
    // and falls with pulse, between 160 and 240.
    for (int f = 0; f < frames; ++f) {
        double a = 6.283185307179586 * f / frames;
        uint8_t pulse = uint8_t(200 + 40 * std::sin(a));
        auto at = [&](double angle, uint8_t z, uint8_t normal) {
            // Radius 100 about 128 keeps x and y within 28 to 228; the three base vertices sit
            // about a third of a turn apart.
            return ModelVertexSpec{uint8_t(128 + 100 * std::cos(a + angle)), uint8_t(128 + 100 * std::sin(a + angle)),
                                   z, normal};
        };
        MdlFrameSpec frame;
        frame.name = "frame" + std::to_string(f + 1);
        frame.vertices = {at(0, 0, 10), at(2.094, 0, 50), at(4.189, 0, 90), {128, 128, pulse, 0}};
        spec.frames.push_back({frame});
    }
    return spec;
}

bool WriteDemoModels(const std::string& buildDir) {
    std::string dir = buildDir + "/model/";
    ::mkdir((buildDir + "/data").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    const char* const* names;
    int count = GetEntityModelNames(&names);
    bool ok = true;
    // The write comes before && ok so every model is still written after a failure; frame counts
    // cycle from 4 to 8.
    for (int i = 0; i < count; ++i)
        ok = WriteFileBytes(dir + names[i] + ".mdl",
                            WriteMdlBytes(MakeDemoMdl(4 + i % 5, uint8_t(32 + (i % 14) * 16)))) &&
             ok;
    return ok;
}
