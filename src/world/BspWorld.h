// The level loader and the geometric queries over the loaded level. All
// state lives in the world arrays (world/WorldArrays.h); gBspWorld holds
// nothing of its own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/BspFile.h"

// What a load takes from outside the world: the scrambling key of
// version-170 files and the texture search directories in search order,
// each ending with its separator.
struct BspLoadInputs {
    std::string key;
    std::vector<std::string> textureDirs;
};

class BspWorld {
public:
    BspWorld();
    ~BspWorld();

    // Loads a level; 1 for a valid level, 0 otherwise.
    static int Load(const char* fileName, const BspLoadInputs& inputs);
    // Records read into destination, or -1 for a lump that is too long, not
    // whole records, or cannot be sought or read in full.
    static int ReadLump(FILE* file, const BspLump* lump, void* destination, unsigned recordSize, unsigned capacity);
    // The key ReadLump descrambles with (set by Load).
    static void SetScrambleKey(const std::string& key);
    // Re-reads the visibility lump of the current set from gWorldFileName;
    // on any failure (including offsets of the leafs past the data) the
    // visibility data stays as it was and the result is 0.
    static int LoadVisibility();
    // Any non-zero set means set 1. A failed reload keeps the previous set.
    static void SelectVisibilitySet(int set);
    static int GetVisibilitySet();

    // Queries over the loaded level. Points are three floats.
    static int PointInLeaf(const float point[3], int model, int startNode);
    static int HullPointContents(const float point[3], int model, int hull, int startClipNode);
    static int IsPointSolid(const float point[3]);
    static int FindBodyLeafs(const float point[3], float radius, float height);
    static int FindSphereLeafs(const float point[3], float radius);
    static int PointInFace(int face, const float point[3], float* margin, int includeSpecial);
    static int RayHitsFace(int face, const float origin[3], const float direction[3], float* distance,
                           int includeSpecial);
    static void ComputeFaceExtents(int face);
    static void ComputeAllFaceExtents();

    // Checks of a load. Each reports its first fault and returns 0 then.
    // Every index between the lumps, vertex and axis bounds, acyclic trees.
    static int ValidateLumps();
    // Leaf offsets of the given visibility set within size bytes of data.
    static int VisibilityOffsetsFit(int set, int32_t size);
    // Faces whose light range falls outside the light data lose their
    // light map (needs the extents); returns the number of such faces.
    static int DropBadLightMaps();
    // Every texture mapping's texture index below textureCount.
    static int TextureIndexesFit(uint32_t textureCount);
};

extern BspWorld gBspWorld;

// Plane tests shared with the view: a plane is four floats (normal,
// distance); a box is i16 mins x, y, z then maxs x, y, z.
int PointInFrontOfPlane(const float plane[4], const float point[3]);
int BoxReachesFrontOfPlane(const float plane[4], const int16_t box[6]);
// Four planes at a 20-byte stride.
int BoxInFrustum(const void* planes, const int16_t box[6]);
