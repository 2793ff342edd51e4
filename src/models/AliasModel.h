// An animated triangle mesh with skins, read from an MDL ("IDPO") or MD2
// ("IDP2") file into one layout: 8-bit skins indexing gMdlPalette, texel
// coordinates, triangles and frames of packed vertices. Created with a name
// and a file, read on first use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/Entity.h"

// The OpenGL renderer's texture calls the models make. One installer fills
// it: InstallModelTextureHooks (src/render_gl), called from JoinSubsystems.
// Defaults: sides rounded up to powers of two, no textures.
struct ModelTextureHooks {
    void (*fitTextureSize)(int32_t* width, int32_t* height, int roundUp);
    void (*createImage)(uint32_t* name, const uint8_t* rgb, int32_t width, int32_t height, int hasAlpha,
                        int32_t serial);
    void (*deleteImage)(uint32_t* name);
};
extern ModelTextureHooks gModelTextureHooks;
// The texture values handed out for model skins; 0 after ModelList::Clear.
extern int32_t gModelTextureSerial;

struct PackedVertex {
    uint8_t v[3];
    uint8_t normal;
};

struct SkinGroup {
    int32_t frameCount = 0;
    std::vector<float> intervals;
    std::vector<std::vector<uint8_t>> pixels; // per frame, skin width x height
    std::vector<uint32_t> textures;           // per frame, 0 until created
};

struct AliasFrame {
    float scale[3] = {0, 0, 0};
    float translation[3] = {0, 0, 0};
    char name[16] = {};
    uint8_t boundsMin[4] = {};
    uint8_t boundsMax[4] = {};
    uint32_t reserved = 0;
    std::vector<PackedVertex> vertices;
};

struct ModelTriangle {
    uint16_t vertex[3];
    uint16_t texCoord[3];
};

struct SkinFrameRef {
    int32_t skin;
    int32_t frame;
};

class AliasModel {
public:
    // Largest model file read.
    static constexpr size_t kMaxFileSize = 64u << 20;

    AliasModel() = default;
    ~AliasModel();
    AliasModel(const AliasModel&) = delete;
    AliasModel& operator=(const AliasModel&) = delete;

    void SetName(const char* name);
    const char* GetName() const { return name_.c_str(); }
    // 1 when the path opens for reading.
    int SetFile(const char* path, const char* directory);
    int Load();
    int Unload();
    int IsLoaded() const { return loaded; }
    // Readers of a whole file held in memory; 1 when of that format and
    // consistent, else 0 with a report line (the magic alone fails
    // silently, so the other reader can try).
    int ReadMdl(const uint8_t* data, size_t size);
    int ReadMd2(const uint8_t* data, size_t size);

    int32_t GetVertexCount() const { return vertexCount; }
    int32_t GetTriangleCount() const { return triangleCount; }
    int32_t GetFrameCount() const { return frameCount; }
    const ModelTriangle* GetTriangles() const { return triangles.data(); }
    const float* GetTexCoords() const { return texCoords.data(); }
    // Null once the textures are made (the texel coordinates are gone then).
    const uint16_t* GetSkinCoords() const { return skinCoords.empty() ? nullptr : skinCoords.data(); }
    void GetSkinTexture(uint32_t* name, SkinFrameRef ref) const;
    const uint8_t* GetSkinPixels(SkinFrameRef ref) const;
    const AliasFrame* GetFrame(int n) const;
    const PackedVertex* GetFrameVertices(int n) const;
    int LerpVertices(float* out, const ModelFrameInfo& info) const;
    int LerpShadeRgb(uint8_t* out, const ModelFrameInfo& info) const;
    int LerpShade(uint8_t* out, const ModelFrameInfo& info) const;
    int64_t GetTextureTexelCount();
    int CreateTextures(uint8_t* scratch);

    uint32_t tag = 0;
    uint32_t reserved = 0;
    float radius = 0;
    float eye[3] = {0, 0, 0};
    int32_t skinWidth = 0, skinHeight = 0;
    int32_t skinCount = 0, vertexCount = 0, texCoordCount = 0, triangleCount = 0, frameCount = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t loaded = 0;
    int32_t texturesMade = 0; // the skins are textures now, their pixels gone
    std::vector<SkinGroup> skins;
    std::vector<uint16_t> skinCoords; // (s, t) pairs, until the textures are made
    std::vector<float> texCoords;     // (s, t) pairs
    std::vector<ModelTriangle> triangles;
    std::vector<AliasFrame> frames;

private:
    void ClearHeader();
    int Fail(const char* reason);
    float Fraction(const ModelFrameInfo& info) const;
    int ShadeOf(const ModelFrameInfo& info, int vertex) const;
    SkinFrameRef Clamp(SkinFrameRef ref) const;

    std::string name_, path_, directory_;
};

// Level 0 of w x h 8-bit pixels resampled to W x H RGB through gMdlPalette,
// then each halved level after it while a side is above 1.
void ResampleSkin(uint8_t* out, const uint8_t* pixels, int32_t w, int32_t h, int32_t W, int32_t H);
// Texels ResampleSkin writes for a W x H texture.
int64_t ResampledTexelCount(int32_t W, int32_t H);
