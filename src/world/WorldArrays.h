// The loaded level: one fixed-capacity static array per lump with its count
// (records read, or -1 when the lump failed to read; a size in bytes for
// the visibility and light data), refilled in place by every load.
#pragma once
#include <cstdint>

#include "world/BspFile.h"

extern BspModel gWorldModels[MAX_WORLD_MODELS];
extern int32_t gWorldModelCount;
extern BspPlane gWorldPlanes[MAX_WORLD_PLANES];
extern int32_t gWorldPlaneCount;
extern BspNode gWorldNodes[MAX_WORLD_NODES];
extern int32_t gWorldNodeCount;
extern BspClipNode gWorldClipNodes[MAX_WORLD_CLIPNODES];
extern int32_t gWorldClipNodeCount;
extern BspLeaf gWorldLeafs[MAX_WORLD_LEAFS];
extern int32_t gWorldLeafCount;
extern BspFace gWorldFaces[MAX_WORLD_FACES];
extern int32_t gWorldFaceCount;
extern BspTexInfo gWorldTextures[MAX_WORLD_TEXTURES];
extern int32_t gWorldTextureCount;
extern BspVertex gWorldVertexes[MAX_WORLD_VERTEXES];
extern int32_t gWorldVertexCount;
extern BspEdge gWorldEdges[MAX_WORLD_EDGES];
extern int32_t gWorldEdgeCount;
extern int32_t gWorldFaceEdges[MAX_WORLD_FACE_EDGES];
extern int32_t gWorldFaceEdgeCount;
extern uint8_t gWorldLightData[MAX_WORLD_LIGHT_DATA];
extern int32_t gWorldLightDataSize;
extern uint16_t gWorldFaceIds[MAX_WORLD_FACE_IDS];
extern int32_t gWorldFaceIdCount;
extern uint8_t gWorldPvsData[MAX_WORLD_PVS_DATA];
extern int32_t gWorldPvsDataSize;

// Heap copy of the last level file name given to BspWorld::Load, or null.
extern char* gWorldFileName;
void InitWorldFileName();
void FreeWorldFileName();

extern int gWorldScrambled;    // 1 while the current file's version is 170
extern int gVisibilitySet;     // 0 or 1: which visibility lump is loaded
extern int gVisibilityChanged; // set on every change; the walk clears it
extern int gWorldValid;        // 1 when the last load gave a usable level

// Texture extents of one face, derived at load time.
struct FaceExtents {
    int32_t textureMins[2];
    int32_t extents[2];
    float centre[3];
    float axisScale;
};
extern FaceExtents gFaceExtents[MAX_WORLD_FACES];

// Scratch lists of the leaf finders; each query overwrites them.
constexpr int MAX_TOUCHED_LEAFS = 100;
constexpr int MAX_NODE_STACK = 100;
extern int32_t gTouchedLeafs[MAX_TOUCHED_LEAFS];
extern int32_t gTouchedLeafCount;
extern int32_t gNodeStack[MAX_NODE_STACK];
extern int32_t gNodeStackDepth;
