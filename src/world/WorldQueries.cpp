// Geometric queries over the loaded level: point, hull, sphere and body
// queries on the trees, the face polygon tests and the per-face extents.
// They trust their indexes; the loader has checked the level they walk.
#include <cmath>
#include <cstring>

#include "world/BspWorld.h"
#include "world/FaceEdges.h"
#include "world/WorldArrays.h"

namespace {

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A push past the hundredth entry is dropped without notice, and the subtree it stood for is not
// searched.
void Push(int32_t node) {
    if (gNodeStackDepth < MAX_NODE_STACK) gNodeStack[gNodeStackDepth++] = node;
}

void AddLeaf(int32_t child) {
    // A negative child stands for leaf ~child; child -5 gives leaf 4. Child -1 gives leaf 0, which
    // the test below never lists, and leaves past the hundredth are dropped.
    int32_t leaf = ~child;
    if (leaf > 0 && gTouchedLeafCount < MAX_TOUCHED_LEAFS) gTouchedLeafs[gTouchedLeafCount++] = leaf;
}

// The leaf finders: from each popped node descend to a leaf, pushing the
// other child wherever the shape reaches across the plane. keepFront
// decides when the shape lies wholly in front.
template <typename KeepFront>
int FindLeafs(const float point[3], float radius, KeepFront keepFront) {
    // Both lists are zeroed and their counts reset, so each query starts empty; the root is the
    // first head node of model 0.
    std::memset(gTouchedLeafs, 0, sizeof gTouchedLeafs);
    std::memset(gNodeStack, 0, sizeof gNodeStack);
    gTouchedLeafCount = 0;
    gNodeStackDepth = 0;
    Push(gWorldModels[0].headNodes[0]);
    while (gNodeStackDepth > 0) {
        int32_t node = gNodeStack[--gNodeStackDepth];
        while (node >= 0) {
            const BspNode& n = gWorldNodes[node];
            const BspPlane& plane = gWorldPlanes[n.planeIndex];
            float d = Dot(plane.normal, point);
            // In front, the back child is pushed unless keepFront says the shape clears the plane.
            // Behind, the front child is pushed when d plus radius reaches the plane: with
            // distance 10, d 8 and radius 3, 11 >= 10, so both sides are searched.
            if (d >= plane.distance) {
                if (!keepFront(plane, d)) Push(n.children[1]);
                node = n.children[0];
            } else {
                if (d + radius >= plane.distance) Push(n.children[0]);
                node = n.children[1];
            }
        }
        AddLeaf(node);
    }
    return gTouchedLeafCount;
}

} // namespace

int PointInFrontOfPlane(const float plane[4], const float point[3]) {
    // plane holds the normal's x, y, z, then the distance; a point exactly on the plane counts as
    // in front.
    return plane[0] * point[0] + plane[1] * point[1] + plane[2] * point[2] >= plane[3] ? 1 : 0;
}

int BoxReachesFrontOfPlane(const float plane[4], const int16_t box[6]) {
    float corner[3];
    // box holds mins then maxs; each axis takes the min where the normal is negative and the max
    // otherwise, giving the corner farthest along the normal. If even that corner is behind the
    // plane, the whole box is.
    for (int i = 0; i < 3; ++i) corner[i] = float(std::signbit(plane[i]) ? box[i] : box[3 + i]);
    return PointInFrontOfPlane(plane, corner);
}

int BoxInFrustum(const void* planes, const int16_t box[6]) {
    // planes is read as four records 20 bytes apart, each starting with four floats; memcpy copies
    // them without any alignment demand on the source. One plane with the box wholly behind it is
    // enough to return 0.
    const unsigned char* p = static_cast<const unsigned char*>(planes);
    for (int i = 0; i < 4; ++i) {
        float plane[4];
        std::memcpy(plane, p + 20 * i, sizeof plane);
        if (!BoxReachesFrontOfPlane(plane, box)) return 0;
    }
    return 1;
}

int BspWorld::PointInLeaf(const float point[3], int model, int startNode) {
    // A startNode of -1 means the model's first head node; the result is the leaf index ~node, so
    // child -1 ends at leaf 0.
    int32_t node = startNode == -1 ? gWorldModels[model].headNodes[0] : startNode;
    while (node >= 0) {
        const BspNode& n = gWorldNodes[node];
        const BspPlane& plane = gWorldPlanes[n.planeIndex];
        node = Dot(plane.normal, point) >= plane.distance ? n.children[0] : n.children[1];
    }
    return ~node;
}

int BspWorld::HullPointContents(const float point[3], int model, int hull, int startClipNode) {
    // Clip hull h starts at head node 1 + h. The negative value the walk ends on is returned as it
    // is, a contents value rather than a leaf index.
    int32_t node = startClipNode == -1 ? gWorldModels[model].headNodes[1 + hull] : startClipNode;
    while (node >= 0) {
        const BspClipNode& n = gWorldClipNodes[node];
        const BspPlane& plane = gWorldPlanes[n.planeIndex];
        node = Dot(plane.normal, point) >= plane.distance ? n.children[0] : n.children[1];
    }
    return node;
}

int BspWorld::IsPointSolid(const float point[3]) {
    return HullPointContents(point, 0, 0, -1) == CONTENTS_SOLID ? 1 : 0;
}

int BspWorld::FindSphereLeafs(const float point[3], float radius) {
    // The sphere lies wholly in front only when its nearest point, d minus radius, is strictly
    // past the plane.
    return FindLeafs(point, radius, [&](const BspPlane& plane, float d) { return d - radius > plane.distance; });
}

int BspWorld::FindBodyLeafs(const float point[3], float radius, float height) {
    return FindLeafs(point, radius, [&](const BspPlane& plane, float d) {
        // The body also reaches height along the normal's z, so both the sphere's nearest point
        // and the dropped point must clear the plane before the back child is skipped.
        float drop = plane.normal[2] * height;
        return d - radius > plane.distance && d - drop > plane.distance;
    });
}

int BspWorld::PointInFace(int face, const float point[3], float* margin, int includeSpecial) {
    const BspFace& f = gWorldFaces[face];
    // Unless includeSpecial is given, a face whose texture mapping has any flag set never matches.
    if (!includeSpecial && gWorldTextures[f.texInfo].flags != 0) return 0;
    const float* n = gWorldPlanes[f.planeIndex].normal;
    float largest = 0.0f;
    for (int i = 0; i < f.edgeCount; ++i) {
        const float* a;
        const float* b;
        FaceEdgeVertices(gWorldFaceEdges[f.firstFaceEdge + i], a, b);
        float e[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        // c is the plane normal crossed with the edge, negated when side is 0 and then normalised;
        // distance is how far the point lies along it from the edge's first vertex.
        float c[3] = {n[1] * e[2] - n[2] * e[1], n[2] * e[0] - n[0] * e[2], n[0] * e[1] - n[1] * e[0]};
        if (f.side == 0)
            for (float& v : c) v = -v;
        float length = std::sqrt(Dot(c, c));
        for (float& v : c) v = v / length;
        float rel[3] = {point[0] - a[0], point[1] - a[1], point[2] - a[2]};
        float distance = Dot(rel, c);
        if (distance > largest) largest = distance;
        // *margin is both input and output: a point more than margin beyond any edge fails at once
        // and leaves it unchanged; on success it receives the largest edge distance, which is
        // never below 0.
        if (distance > *margin) return 0;
    }
    *margin = largest;
    return 1;
}

int BspWorld::RayHitsFace(int face, const float origin[3], const float direction[3], float* distance,
                          int includeSpecial) {
    const BspFace& f = gWorldFaces[face];
    const BspPlane& plane = gWorldPlanes[f.planeIndex];
    float along = Dot(plane.normal, direction);
    // A ray parallel to the face's plane never meets it.
    if (along == 0.0f) return 0;
    // t is measured in units of direction, and the distance returned scales it by the direction's
    // length: length 2 and t 3 give 6. A hit behind the origin gives a negative distance.
    float t = (plane.distance - Dot(plane.normal, origin)) / along;
    float hit[3] = {origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]};
    // A margin of 0 asks for the hit to lie on or inside every edge.
    float margin = 0.0f;
    if (!PointInFace(face, hit, &margin, includeSpecial)) return 0;
    *distance = std::sqrt(Dot(direction, direction)) * t;
    return 1;
}

void BspWorld::ComputeFaceExtents(int face) {
    const BspFace& f = gWorldFaces[face];
    const BspTexInfo& tex = gWorldTextures[f.texInfo];
    FaceExtents& out = gFaceExtents[face];
    float sum[3] = {0, 0, 0};
    float mins[2] = {0, 0};
    float maxs[2] = {0, 0};
    for (int i = 0; i < f.edgeCount; ++i) {
        const float* v;
        const float* unused;
        FaceEdgeVertices(gWorldFaceEdges[f.firstFaceEdge + i], v, unused);
        for (int k = 0; k < 3; ++k) sum[k] += v[k];
        // Texture coordinates: the vertex dotted with each axis plus that axis's offset in element
        // 3.
        float st[2] = {Dot(v, tex.s) + tex.s[3], Dot(v, tex.t) + tex.t[3]};
        for (int k = 0; k < 2; ++k) {
            // The first vertex seeds both bounds; since mins never exceeds maxs, a value that
            // lowers the minimum cannot also raise the maximum.
            if (i == 0) {
                mins[k] = maxs[k] = st[k];
            } else if (st[k] < mins[k]) {
                mins[k] = st[k];
            } else if (st[k] > maxs[k]) {
                maxs[k] = st[k];
            }
        }
    }
    // The centre is the mean of each edge's first vertex; a level that ValidateLumps accepted has
    // at least 3 edges per face, so the divisor is never 0.
    float inverse = 1.0f / float(f.edgeCount);
    for (int k = 0; k < 3; ++k) out.centre[k] = sum[k] * inverse;
    for (int k = 0; k < 2; ++k) {
        // Bounds snap outward to multiples of 16: mins -5 and maxs 37 give low -16, high 48 and
        // extents 64.
        int32_t low = int32_t(std::floor(mins[k] * 0.0625f)) * 16;
        int32_t high = int32_t(std::ceil(maxs[k] * 0.0625f)) * 16;
        out.textureMins[k] = low;
        out.extents[k] = high - low;
    }
    // Half the sum of the squared lengths of both texture axes.
    out.axisScale = (tex.s[0] * tex.s[0] + tex.s[1] * tex.s[1] + tex.s[2] * tex.s[2] + tex.t[0] * tex.t[0] +
                     tex.t[1] * tex.t[1] + tex.t[2] * tex.t[2]) *
                    0.5f;
}

void BspWorld::ComputeAllFaceExtents() {
    for (int32_t i = 0; i < gWorldFaceCount; ++i) ComputeFaceExtents(i);
}
