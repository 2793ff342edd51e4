/*
 * Defines the level arrays and counts declared in the header, along with the load flags, the
 * per-face extents and the leaf finders' scratch lists. Every count and flag starts at 0. The file
 * name starts null and is freed with delete[], so whatever is stored in it must come from new[].
 */
#include "world/WorldArrays.h"

BspModel gWorldModels[MAX_WORLD_MODELS];
int32_t gWorldModelCount = 0;
BspPlane gWorldPlanes[MAX_WORLD_PLANES];
int32_t gWorldPlaneCount = 0;
BspNode gWorldNodes[MAX_WORLD_NODES];
int32_t gWorldNodeCount = 0;
BspClipNode gWorldClipNodes[MAX_WORLD_CLIPNODES];
int32_t gWorldClipNodeCount = 0;
BspLeaf gWorldLeafs[MAX_WORLD_LEAFS];
int32_t gWorldLeafCount = 0;
BspFace gWorldFaces[MAX_WORLD_FACES];
int32_t gWorldFaceCount = 0;
BspTexInfo gWorldTextures[MAX_WORLD_TEXTURES];
int32_t gWorldTextureCount = 0;
BspVertex gWorldVertexes[MAX_WORLD_VERTEXES];
int32_t gWorldVertexCount = 0;
BspEdge gWorldEdges[MAX_WORLD_EDGES];
int32_t gWorldEdgeCount = 0;
int32_t gWorldFaceEdges[MAX_WORLD_FACE_EDGES];
int32_t gWorldFaceEdgeCount = 0;
uint8_t gWorldLightData[MAX_WORLD_LIGHT_DATA];
int32_t gWorldLightDataSize = 0;
uint16_t gWorldFaceIds[MAX_WORLD_FACE_IDS];
int32_t gWorldFaceIdCount = 0;
uint8_t gWorldPvsData[MAX_WORLD_PVS_DATA];
int32_t gWorldPvsDataSize = 0;

char* gWorldFileName = nullptr;

void InitWorldFileName() { gWorldFileName = nullptr; }

// delete[] on null does nothing, so this may run before any load; resetting to null makes a second
// call harmless too.
void FreeWorldFileName() {
    delete[] gWorldFileName;
    gWorldFileName = nullptr;
}

int gWorldScrambled = 0;
int gVisibilitySet = 0;
int gVisibilityChanged = 0;
int gWorldValid = 0;

FaceExtents gFaceExtents[MAX_WORLD_FACES];

int32_t gTouchedLeafs[MAX_TOUCHED_LEAFS];
int32_t gTouchedLeafCount = 0;
int32_t gNodeStack[MAX_NODE_STACK];
int32_t gNodeStackDepth = 0;
