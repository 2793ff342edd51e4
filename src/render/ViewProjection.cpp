// Projection of points to the screen with their outcodes and clipping of
// projected polygons against the four sides of the view.
#include <algorithm>
#include <cstring>

#include "render/View.h"
#include "world/WorldArrays.h"

namespace {

// Vertices created by the clipper and its two alternating lists; the result
// list stays valid until the next ClipPolygon.
ProjectedVertex gClipVertices[kClipCreatedVertices];
ProjectedVertex* gClipLists[2][kClipListEntries];

Vector3 Sub(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }

} // namespace

void View::Project(ProjectedVertex* v) const {
    const float x = v->view.x;
    const float y = v->view.y;
    const float z = v->view.z;
    v->outcode = 0;
    float sx = 0.0f;
    float sy = 0.0f;
    if (z >= 0.0f) {
        // A vertex just in front of the eye is placed at the near limit, so a
        // polygon never keeps stale coordinates for it.
        const float iz = 1.0f / (z < kNearDepth ? kNearDepth : z);
        sx = x * iz + centreX;
        sy = centreY - y * iz;
        v->screenX = ToFixed16(sx);
        v->screenY = ToFixed16(sy);
    }
    uint8_t code = 0;
    if (z >= 16.0f) {
        if (sx < clipLeft) {
            code |= kOutLeft;
        } else if (sx > clipRight) {
            code |= kOutRight;
        }
        if (sy < clipTop) {
            code |= kOutTop;
        } else if (sy > clipBottom) {
            code |= kOutBottom;
        }
    } else {
        if (z < 0.0f) code |= kOutBehind;
        if (x > slopeX * z) code |= kOutRight;
        if (-x > slopeX * z) code |= kOutLeft;
        if (y > slopeY * z) code |= kOutTop;
        if (-y > slopeY * z) code |= kOutBottom;
    }
    v->outcode = code;
}

void View::ProjectPoint(const Vector3& world, ProjectedVertex* out) const {
    WorldToView(world, &out->view);
    Project(out);
}

void View::ProjectDirection(const Vector3& relative, ProjectedVertex* out) const {
    RotateToView(relative, &out->view);
    Project(out);
}

void View::ProjectViewVertex(ProjectedVertex* v) const { Project(v); }

int32_t View::ClipPlane(uint32_t bit, int32_t n, ProjectedVertex* const* in, ProjectedVertex** out,
                        int32_t* created) const {
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        ProjectedVertex* prev = in[i == 0 ? n - 1 : i - 1];
        ProjectedVertex* cur = in[i];
        const bool prevInside = (prev->outcode & bit) == 0;
        const bool curInside = (cur->outcode & bit) == 0;
        if (prevInside) {
            if (count >= kClipListEntries) return -1;
            out[count++] = prev;
        }
        if (prevInside == curInside) continue;
        if (*created >= kClipCreatedVertices || count >= kClipListEntries) return -1;
        // Measured from the inside end, so an edge shared by two polygons (walked
        // in opposite directions) clips to the same point for both.
        const ProjectedVertex* inside = prevInside ? prev : cur;
        const ProjectedVertex* outside = prevInside ? cur : prev;
        const float dIn = SideDistance(bit, inside->view, slopeX, slopeY);
        const float dOut = SideDistance(bit, outside->view, slopeX, slopeY);
        const float denom = dIn - dOut;
        float t = denom != 0.0f ? dIn / denom : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        ProjectedVertex* v = &gClipVertices[(*created)++];
        MultiplyAdd(&v->view, inside->view, Sub(outside->view, inside->view), t);
        ProjectViewVertex(v);
        out[count++] = v;
    }
    return count;
}

int32_t View::ClipPolygon(int32_t n, ProjectedVertex* const* in, uint32_t outcodeOr,
                          ProjectedVertex* const** out) const {
    if (n <= 0 || n > kClipMaxInput) return 0;
    static const uint32_t kPlaneOrder[4] = {kOutLeft, kOutRight, kOutTop, kOutBottom};
    ProjectedVertex* const* src = in;
    int32_t count = n;
    int32_t created = 0;
    int list = 0;
    for (uint32_t bit : kPlaneOrder) {
        if ((outcodeOr & bit) == 0) continue;
        ProjectedVertex** dst = gClipLists[list];
        count = ClipPlane(bit, count, src, dst, &created);
        if (count <= 0) return 0; // clipped away, or more than the clipper holds
        src = dst;
        list ^= 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (src[i]->outcode & kOutBehind) return 0;
    }
    *out = src;
    return count;
}
