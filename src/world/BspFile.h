// The records of a BSP level file, laid out byte for byte as the file holds
// them (little-endian), with the lump numbers and the fixed capacities of
// the world arrays they are read into.
#pragma once
#include <cstdint>

// BspWorld::Load marks the level scrambled when the header has this version; ReadLump then
// descrambles every lump it reads.
constexpr int32_t BSP_VERSION_SCRAMBLED = 170;
constexpr int BSP_LUMP_COUNT = 16;

// Indexes into BspHeader::lumps. Visibility set 0 reads lump 4 and set 1 reads lump 15.
enum BspLumpIndex : int {
    LUMP_ENTITIES = 0,
    LUMP_PLANES = 1,
    LUMP_TEXTURES_UNUSED = 2,
    LUMP_VERTEXES = 3,
    LUMP_VISIBILITY_0 = 4,
    LUMP_NODES = 5,
    LUMP_TEXINFO = 6,
    LUMP_FACES = 7,
    LUMP_LIGHTING = 8,
    LUMP_CLIPNODES = 9,
    LUMP_LEAFS = 10,
    LUMP_FACE_IDS = 11,
    LUMP_EDGES = 12,
    LUMP_FACE_EDGES = 13,
    LUMP_MODELS = 14,
    LUMP_VISIBILITY_1 = 15,
};

// Capacities count records, except entity text, visibility and light data, which count bytes.
// ReadLump rejects a lump longer than capacity times record size.
constexpr uint32_t MAX_ENTITY_TEXT = 131072;
constexpr uint32_t MAX_WORLD_PLANES = 30000;
constexpr uint32_t MAX_WORLD_VERTEXES = 30000;
constexpr uint32_t MAX_WORLD_PVS_DATA = 1572864;
constexpr uint32_t MAX_WORLD_NODES = 24000;
constexpr uint32_t MAX_WORLD_TEXTURES = 500;
constexpr uint32_t MAX_WORLD_FACES = 20000;
constexpr uint32_t MAX_WORLD_LIGHT_DATA = 524288;
constexpr uint32_t MAX_WORLD_CLIPNODES = 24000;
constexpr uint32_t MAX_WORLD_LEAFS = 10000;
constexpr uint32_t MAX_WORLD_FACE_IDS = 40000;
constexpr uint32_t MAX_WORLD_EDGES = 90000;
constexpr uint32_t MAX_WORLD_FACE_EDGES = 180000;
constexpr uint32_t MAX_WORLD_MODELS = 256;

constexpr int32_t CONTENTS_SOLID = -2;

// Offset and length are byte counts in the file. ReadLump rejects a negative offset. A negative
// length, taken as unsigned, exceeds every capacity and is rejected too.
struct BspLump {
    int32_t offset;
    int32_t length;
};

struct BspHeader {
    int32_t version;
    BspLump lumps[BSP_LUMP_COUNT];
};

struct BspModel {
    float mins[3];
    float maxs[3];
    float origin[3];
    int32_t headNodes[4];
    int32_t visLeafCount;
    int32_t firstFace;
    int32_t faceCount;
};

struct BspPlane {
    float normal[3];
    float distance;
    int32_t type;
};

struct BspNode {
    int32_t planeIndex;
    int16_t children[2];
    int16_t mins[3];
    int16_t maxs[3];
    uint16_t firstFace;
    uint16_t faceCount;
};

struct BspClipNode {
    int32_t planeIndex;
    int16_t children[2];
};

struct BspLeaf {
    int32_t contents;
    // One offset for each visibility set. VisibilityOffsetsFit checks the offsets of the chosen
    // set against the size of that set's data.
    int32_t visOffsets[2];
    int16_t mins[3];
    int16_t maxs[3];
    uint16_t firstFaceId;
    uint16_t faceIdCount;
    uint8_t ambientLevels[4];
    uint8_t unused[8];
};

struct BspFace {
    uint16_t planeIndex;
    uint16_t side;
    int32_t firstFaceEdge;
    uint16_t edgeCount;
    uint16_t texInfo;
    uint8_t styles[4];
    int32_t lightOffset;
};

struct BspTexInfo {
    float s[4];
    float t[4];
    int32_t textureIndex;
    int32_t flags;
};

struct BspVertex {
    float p[3];
};

struct BspEdge {
    uint16_t v[2];
};

// The sizes pin each struct to its file record so lumps can be read straight into arrays. For
// example, the header is 4 + 16 × 8 = 132 bytes, and a node is 4 + 4 + 6 + 6 + 2 + 2 = 24.
static_assert(sizeof(BspHeader) == 132);
static_assert(sizeof(BspModel) == 64);
static_assert(sizeof(BspPlane) == 20);
static_assert(sizeof(BspNode) == 24);
static_assert(sizeof(BspClipNode) == 8);
static_assert(sizeof(BspLeaf) == 40);
static_assert(sizeof(BspFace) == 20);
static_assert(sizeof(BspTexInfo) == 40);
static_assert(sizeof(BspVertex) == 12);
static_assert(sizeof(BspEdge) == 4);
