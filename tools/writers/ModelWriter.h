// Writes alias model files (MDL "IDPO", MD2 "IDP2"), ".lst" model lists and
// 8-bit PCX skins, for the tests and the demo data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ModelVertexSpec {
    uint8_t x, y, z, normal;
};

struct MdlFrameSpec {
    std::string name;
    std::vector<ModelVertexSpec> vertices;
};

struct MdlSpec {
    float scale[3] = {1, 1, 1};
    float translation[3] = {0, 0, 0};
    float radius = 1;
    float eye[3] = {0, 0, 0};
    int32_t skinWidth = 8, skinHeight = 8;
    // Skins: each a list of frames (one frame written as a single skin).
    std::vector<std::vector<std::string>> skins;
    struct TexVertex {
        int32_t onSeam, s, t;
    };
    std::vector<TexVertex> texVertices;
    struct Triangle {
        int32_t facesFront, v[3];
    };
    std::vector<Triangle> triangles;
    // Frames: each a group of simple frames (one written as a simple frame).
    std::vector<std::vector<MdlFrameSpec>> frames;
    // Header counts; -1 means the size of the list.
    int32_t skinCountOverride = -1, vertexCountOverride = -1, frameCountOverride = -1;
};

std::string WriteMdlBytes(const MdlSpec& spec);

struct Md2Spec {
    int32_t skinWidth = 8, skinHeight = 8;
    std::vector<std::string> skinNames; // up to 64 bytes each, no terminator at 64
    struct TexCoord {
        int16_t s, t;
    };
    std::vector<TexCoord> texCoords;
    struct Triangle {
        uint16_t v[3], tc[3];
    };
    std::vector<Triangle> triangles;
    struct Frame {
        float scale[3] = {1, 1, 1};
        float translation[3] = {0, 0, 0};
        std::string name;
        std::vector<ModelVertexSpec> vertices;
    };
    std::vector<Frame> frames;
    int32_t vertexCount = 0;
};

std::string WriteMd2Bytes(const Md2Spec& spec);

// An 8-bit PCX picture, run-length encoded, with its 256-colour palette
// (768 bytes red, green, blue; grey when empty).
std::string WritePcxBytes(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                          const std::vector<uint8_t>& palette = {});

// ".lst" text: one "name path" line per entry.
std::string WriteModelListText(const std::vector<std::pair<std::string, std::string>>& entries);

bool WriteFileBytes(const std::string& path, const std::string& bytes);

// A small animated model of our own: a tetrahedron-like shape of frames
// frames that turns and pulses, with one skin of the given colour index.
MdlSpec MakeDemoMdl(int frames, uint8_t colour);

// Writes one model per model name the entity classes load into
// buildDir/model/, the first directory of the default model search path.
bool WriteDemoModels(const std::string& buildDir);
