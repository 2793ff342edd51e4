// The collision of a moved body with the level: each sphere pass pushes
// its centre back out of every face plane it reached from the front, along
// the plane normal only, so the motion along the face survives.
#include <cmath>

#include "sim/PhysicsBody.h"
#include "sim/SimMath.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"

namespace {

// Beyond the touching distance, so the next tick starts clear of the plane.
constexpr float kPushMargin = 0.1f;

} // namespace

int32_t PhysicsBody::NextStamp() {
    // Stamps only grow within a body; should the counter ever run out,
    // the caches start afresh rather than compare wrapped stamps.
    if (stampCounter_ == INT32_MAX) {
        for (int i = 0; i < kPlaneCacheSize; ++i) {
            planeCache[i] = PlaneCacheEntry{0, 0, 0};
            headPlaneCache[i] = PlaneCacheEntry{0, 0, 0};
        }
        stampCounter_ = 0;
    }
    return ++stampCounter_;
}

int PhysicsBody::SpherePass(Vector3* centre, const Vector3& previous, PlaneCacheEntry* cache) {
    const float w = objectParams->O_WIDTH;
    {
        const auto p = Point(*centre);
        if (BspWorld::IsPointSolid(p.data()) == 0) return 0;
        if (BspWorld::FindSphereLeafs(p.data(), w) <= 0) return 0;
    }
    // The list is a shared scratch of the level; nothing below queries
    // leaves again, but copy it so the walk owns what it reads.
    int32_t leafs[MAX_TOUCHED_LEAFS];
    const int leafCount = gTouchedLeafCount < MAX_TOUCHED_LEAFS ? gTouchedLeafCount : MAX_TOUCHED_LEAFS;
    for (int i = 0; i < leafCount; ++i) leafs[i] = gTouchedLeafs[i];

    int result = 0;
    for (int li = 0; li < leafCount; ++li) {
        const int32_t leaf = leafs[li];
        if (leaf <= 0 || leaf >= gWorldLeafCount) continue;
        const BspLeaf& L = gWorldLeafs[leaf];
        int64_t lastPlane = -1; // none
        uint32_t searchedPlane = 0;
        bool cacheUsed = false;

        // Steps 2 to 10 of one face; true when the plane was handled.
        auto handleFace = [&](uint32_t f) {
            if (f >= static_cast<uint32_t>(gWorldFaceCount)) return;
            const BspFace& face = gWorldFaces[f];
            const uint32_t pl = face.planeIndex;
            if (static_cast<int64_t>(pl) == lastPlane) return;
            const BspPlane& plane = gWorldPlanes[pl];
            const Vector3 n{plane.normal[0], plane.normal[1], plane.normal[2]};
            const float dist = plane.distance;
            const float s = face.side != 0 ? 1.0f : -1.0f;
            const float dNew = Dot(n, *centre);
            const float dOld = Dot(n, previous);
            const Vector3 moved{centre->x - previous.x, centre->y - previous.y, centre->z - previous.z};
            if (dNew == dOld) return;
            if (s * Dot(n, moved) < 0.0f) return;
            if (s > 0.0f && !(dNew < dist)) return;
            if (s < 0.0f && !(dNew > dist)) return;
            float margin = w;
            const auto p = Point(*centre);
            if (BspWorld::PointInFace(static_cast<int>(f), p.data(), &margin, 0) == 0) return;
            if (!cacheUsed) {
                int oldest = 0;
                for (int i = 1; i < kPlaneCacheSize; ++i) {
                    if (cache[i].stamp < cache[oldest].stamp) oldest = i;
                }
                cache[oldest] = PlaneCacheEntry{pl, f, NextStamp()};
            }
            lastPlane = pl;
            const float r = std::sqrt(w * w - margin * margin);
            if (dNew > dOld) {
                const float t = dNew + r;
                if (t >= dist) {
                    MultiplyAdd(centre, *centre, n, -(t - dist + kPushMargin));
                    result = 1;
                }
            } else {
                const float t = dNew - r;
                if (t <= dist) {
                    MultiplyAdd(centre, *centre, n, -(t - dist - kPushMargin));
                    result = 1;
                }
            }
        };

        const int first = L.firstFaceId;
        const int end = first + L.faceIdCount;
        for (int e = first; e < end && e < gWorldFaceIdCount; ++e) {
            const uint32_t listed = gWorldFaceIds[e];
            if (listed >= static_cast<uint32_t>(gWorldFaceCount)) continue;
            const uint32_t pl = gWorldFaces[listed].planeIndex;
            if (pl != searchedPlane) {
                searchedPlane = pl;
                int hit = -1;
                for (int i = 0; i < kPlaneCacheSize; ++i) {
                    if (cache[i].stamp != 0 && cache[i].plane == pl) {
                        hit = i;
                        break;
                    }
                }
                if (hit >= 0) {
                    cacheUsed = true;
                    // The remembered face first, then the listed one.
                    handleFace(cache[hit].face);
                }
            }
            handleFace(listed);
        }
    }
    return result;
}

int PhysicsBody::CollideAndSlide(Vector3* newPosition, const Vector3* oldPosition) {
    int result = SpherePass(newPosition, *oldPosition, planeCache);
    const float d = objectParams->O_SECOND_BALL_DISP;
    if (d != 0.0f) {
        Vector3 head{newPosition->x, newPosition->y, newPosition->z + d};
        const Vector3 headOld{oldPosition->x, oldPosition->y, oldPosition->z + d};
        const Vector3 head0 = head;
        result |= SpherePass(&head, headOld, headPlaneCache);
        const Vector3 delta{head.x - head0.x, head.y - head0.y, head.z - head0.z};
        const float l3 = std::sqrt(Dot(delta, delta));
        const float l2 = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        // The head's push moves the body sideways by its full length; a
        // purely vertical one is dropped.
        if (l3 != 0.0f && l2 != 0.0f) {
            newPosition->x += delta.x * l3 / l2;
            newPosition->y += delta.y * l3 / l2;
        }
    }
    SetOrigin(newPosition->x, newPosition->y, newPosition->z);
    return result;
}
