// The checks a load runs over the world arrays before anything walks them:
// every index the file gives against the counts, bounded coordinates, and
// trees without cycles.
#include <climits>
#include <cmath>
#include <vector>

#include "core/Report.h"
#include "world/BspWorld.h"
#include "world/FaceStyles.h"
#include "world/WorldArrays.h"

namespace {

// Vertex coordinates and texture axes stay within these, so that texture
// coordinates and the extents derived from them are well inside the int
// range (3 x 65536 x 256 + 2^20 is about 5.1e7).
constexpr float kMaxCoordinate = 65536.0f;
constexpr float kMaxAxisComponent = 256.0f;
constexpr float kMaxAxisOffset = 1048576.0f;

// Reports one line naming the level file, the lump and the record number, then returns false,
// which int callers pass back as 0.
bool Fault(const char* lump, int64_t record, const char* what) {
    Report("Level %s: %s %lld: %s", gWorldFileName ? gWorldFileName : "", lump, (long long)record, what);
    return false;
}

// NaN and infinities fail isfinite; a value equal to the limit passes.
bool Within(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// A node child or head node: a node index, or ~leaf.
bool NodeRefFits(int32_t ref) {
    // A negative reference names leaf ~ref, which is 0 or more, so only the upper bound needs
    // checking.
    if (ref >= 0) return ref < gWorldNodeCount;
    return ~ref < gWorldLeafCount;
}

// Negative clip children are contents values and always fit; only indexes of 0 or more are checked
// against the count.
bool ClipRefFits(int32_t ref) { return ref < gWorldClipNodeCount; }

// Depth-first walk over every node with colours; a child met while still
// on the path closes a cycle.
template <typename ChildOf>
bool Acyclic(int32_t count, ChildOf childOf) {
    // An explicit stack keeps the walk's depth off the call stack; each entry holds a node and
    // which of its two children comes next.
    std::vector<uint8_t> colour(size_t(count), 0); // 0 new, 1 on the path, 2 done
    std::vector<std::pair<int32_t, int>> stack;
    for (int32_t root = 0; root < count; ++root) {
        if (colour[root]) continue;
        stack.push_back({root, 0});
        colour[root] = 1;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            // After both children a node is marked done; meeting a done node again, as with a
            // shared subtree, is not a cycle.
            if (next == 2) {
                colour[node] = 2;
                stack.pop_back();
                continue;
            }
            int32_t child = childOf(node, next++);
            // Negative children are leaves or contents and end the path.
            if (child < 0) continue;
            if (colour[child] == 1) return false;
            if (colour[child] == 0) {
                colour[child] = 1;
                stack.push_back({child, 0});
            }
        }
    }
    return true;
}

} // namespace

// Each lump is checked against the counts of the lumps it indexes; the first failure reports its
// record and returns 0.
int BspWorld::ValidateLumps() {
    for (int32_t i = 0; i < gWorldModelCount; ++i) {
        const BspModel& m = gWorldModels[i];
        if (!NodeRefFits(m.headNodes[0])) return Fault("model", i, "head node out of range");
        // headNodes[1] to [3] are the roots of the three clip hulls.
        for (int h = 1; h < 4; ++h)
            if (!ClipRefFits(m.headNodes[h])) return Fault("model", i, "clip head node out of range");
    }
    for (int32_t i = 0; i < gWorldNodeCount; ++i) {
        const BspNode& n = gWorldNodes[i];
        if (n.planeIndex < 0 || n.planeIndex >= gWorldPlaneCount) return Fault("node", i, "plane out of range");
        if (!NodeRefFits(n.children[0]) || !NodeRefFits(n.children[1])) return Fault("node", i, "child out of range");
        // Sums are widened to 64 bits, so a huge first index plus a count cannot wrap around and
        // pass the check.
        if (int64_t(n.firstFace) + n.faceCount > gWorldFaceCount) return Fault("node", i, "faces out of range");
    }
    for (int32_t i = 0; i < gWorldClipNodeCount; ++i) {
        const BspClipNode& c = gWorldClipNodes[i];
        if (c.planeIndex < 0 || c.planeIndex >= gWorldPlaneCount) return Fault("clip node", i, "plane out of range");
        if (!ClipRefFits(c.children[0]) || !ClipRefFits(c.children[1]))
            return Fault("clip node", i, "child out of range");
    }
    for (int32_t i = 0; i < gWorldLeafCount; ++i) {
        const BspLeaf& l = gWorldLeafs[i];
        if (int64_t(l.firstFaceId) + l.faceIdCount > gWorldFaceIdCount)
            return Fault("leaf", i, "face ids out of range");
    }
    for (int32_t i = 0; i < gWorldFaceIdCount; ++i)
        if (gWorldFaceIds[i] >= gWorldFaceCount) return Fault("face id", i, "face out of range");
    for (int32_t i = 0; i < gWorldFaceCount; ++i) {
        const BspFace& f = gWorldFaces[i];
        if (f.planeIndex >= gWorldPlaneCount) return Fault("face", i, "plane out of range");
        if (f.texInfo >= gWorldTextureCount) return Fault("face", i, "texture mapping out of range");
        if (f.edgeCount < 3) return Fault("face", i, "fewer than 3 edges");
        if (f.firstFaceEdge < 0 || int64_t(f.firstFaceEdge) + f.edgeCount > gWorldFaceEdgeCount)
            return Fault("face", i, "face edges out of range");
    }
    for (int32_t i = 0; i < gWorldFaceEdgeCount; ++i) {
        int32_t e = gWorldFaceEdges[i];
        // A face edge's sign picks the edge's direction; INT_MIN is rejected before its negation,
        // which would overflow.
        if (e == INT_MIN || (e < 0 ? -e : e) >= gWorldEdgeCount) return Fault("face edge", i, "edge out of range");
    }
    for (int32_t i = 0; i < gWorldEdgeCount; ++i) {
        const BspEdge& e = gWorldEdges[i];
        if (e.v[0] >= gWorldVertexCount || e.v[1] >= gWorldVertexCount) return Fault("edge", i, "vertex out of range");
    }
    for (int32_t i = 0; i < gWorldVertexCount; ++i)
        for (float c : gWorldVertexes[i].p)
            if (!Within(c, kMaxCoordinate)) return Fault("vertex", i, "coordinate not finite or out of bounds");
    for (int32_t i = 0; i < gWorldTextureCount; ++i) {
        const BspTexInfo& t = gWorldTextures[i];
        for (int k = 0; k < 3; ++k)
            if (!Within(t.s[k], kMaxAxisComponent) || !Within(t.t[k], kMaxAxisComponent))
                return Fault("texture mapping", i, "axis not finite or out of bounds");
        if (!Within(t.s[3], kMaxAxisOffset) || !Within(t.t[3], kMaxAxisOffset))
            return Fault("texture mapping", i, "axis offset not finite or out of bounds");
    }
    // The cycle walks come last because they index the children that the loops above have already
    // proven in range.
    if (!Acyclic(gWorldNodeCount, [](int32_t n, int k) { return int32_t(gWorldNodes[n].children[k]); }))
        return Fault("node", 0, "the node tree has a cycle");
    if (!Acyclic(gWorldClipNodeCount, [](int32_t n, int k) { return int32_t(gWorldClipNodes[n].children[k]); }))
        return Fault("clip node", 0, "the clip node tree has a cycle");
    return 1;
}

int BspWorld::VisibilityOffsetsFit(int set, int32_t size) {
    for (int32_t i = 0; i < gWorldLeafCount; ++i) {
        // Each leaf keeps one offset per visibility set; -1 means no data, and any other offset
        // must fall inside the size bytes.
        int32_t offset = gWorldLeafs[i].visOffsets[set ? 1 : 0];
        if (offset != -1 && (offset < 0 || offset >= size))
            return Fault("leaf", i, "visibility offset outside the visibility data");
    }
    return 1;
}

// Needs gFaceExtents already filled for every face, since the sample count of each face comes from
// its extents.
int BspWorld::DropBadLightMaps() {
    // A negative size, as left by a failed read, counts as no light data, so every face with a map
    // loses it.
    int64_t lightSize = gWorldLightDataSize > 0 ? gWorldLightDataSize : 0;
    int dropped = 0;
    for (int32_t i = 0; i < gWorldFaceCount; ++i) {
        BspFace& f = gWorldFaces[i];
        if (f.lightOffset == -1) continue;
        const FaceExtents& e = gFaceExtents[i];
        // One sample per 16 units plus one along each axis, three bytes per sample and per style:
        // extents 64 by 32 give 5 x 3 = 15 samples, 45 bytes for each style.
        int64_t samples = int64_t((e.extents[0] >> 4) + 1) * int64_t((e.extents[1] >> 4) + 1);
        int64_t end = int64_t(f.lightOffset) + int64_t(CountFaceStyles(f.styles)) * 3 * samples;
        // A face keeps its map only when the offset is not negative and the whole map fits; any
        // other face loses the offset and has every style set to 255.
        if (f.lightOffset >= 0 && end <= lightSize) continue;
        // Only the first dropped face gets its own line; when more are dropped, one count line
        // follows the loop.
        if (dropped == 0) Fault("face", i, "light map outside the light data, dropped");
        f.lightOffset = -1;
        for (uint8_t& s : f.styles) s = 255;
        ++dropped;
    }
    if (dropped > 1) Report("Level %s: %d faces lost their light maps", gWorldFileName ? gWorldFileName : "", dropped);
    return dropped;
}

int BspWorld::TextureIndexesFit(uint32_t textureCount) {
    for (int32_t i = 0; i < gWorldTextureCount; ++i)
        if (uint32_t(gWorldTextures[i].textureIndex) >= textureCount)
            return Fault("texture mapping", i, "texture index past the texture file");
    return 1;
}
