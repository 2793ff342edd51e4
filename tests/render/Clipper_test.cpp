// The polygon clipper against a double-precision reference, shared edges,
// and polygons beyond its capacities.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "render/View.h"

namespace {

// Double-precision copy of a view-space vertex, so the reference clip adds none of the float
// rounding that the clipper under test has.
struct DVec {
    double x, y, z;
};

// A signed measure of how far v is inside one side plane: positive inside, negative outside, zero
// on it. With sx = 160 and v = (200, 0, 1), plane 1 gives 160 - 200 = -40, which is outside on the
// right. Plane p is tested as bit 1 << p, and the test compares that mask with the view's orCode &
// 15.
double SideDistance(int plane, const DVec& v, double sx, double sy) {
    switch (plane) {
        case 0:
            return v.x + sx * v.z; // left
        case 1:
            return sx * v.z - v.x; // right
        case 2:
            return sy * v.z - v.y; // top
        default:
            return v.y + sy * v.z; // bottom
    }
}

// Sutherland-Hodgman in double precision over the planes in `planes`.
// Sets *ambiguous when a vertex lies so near a plane that float and double
// may classify it apart.
std::vector<DVec> ReferenceClip(std::vector<DVec> poly, uint32_t planes, double sx, double sy, bool* ambiguous) {
    // Planes are clipped in mask order: left, right, top, bottom. That order fixes which vertex
    // the result starts from, and the test compares the result with the clipper's output index by
    // index.
    for (int p = 0; p < 4; ++p) {
        if (!(planes & (1u << p))) continue;
        std::vector<DVec> out;
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            // Edge from the previous vertex a to b. It wraps at i == 0, so the closing edge from
            // the last vertex back to the first is handled too.
            const DVec& a = poly[i == 0 ? n - 1 : i - 1];
            const DVec& b = poly[i];
            const double da = SideDistance(p, a, sx, sy);
            const double db = SideDistance(p, b, sx, sy);
            // The tolerance grows with a's size. For a = (500, 300, 400) the scale is 1201, so
            // |da| below about 1.2 marks the whole round ambiguous.
            const double scale = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) + 1.0;
            if (std::fabs(da) < 1e-3 * scale) *ambiguous = true;
            // A vertex exactly on the plane (da == 0) counts as inside and is kept.
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                // t is where the distance reaches zero along the edge. For example, da = 3 and db
                // = -1 give t = 0.75. The signs differ here, so da - db is never zero.
                const double t = da / (da - db);
                out.push_back(DVec{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
            }
        }
        // Each pass's output is the next pass's input. Once it is empty, no later plane can bring
        // vertices back.
        poly = out;
        if (poly.empty()) break;
    }
    return poly;
}

// OR of every vertex's plane bits: the double-precision counterpart of the clipper's four side
// bits.
uint32_t ReferenceOutcodes(const std::vector<DVec>& poly, double sx, double sy) {
    uint32_t code = 0;
    for (const DVec& v : poly) {
        for (int p = 0; p < 4; ++p) {
            if (SideDistance(p, v, sx, sy) < 0) code |= 1u << p;
        }
    }
    return code;
}

// A 320 by 200 view at the origin. Angles are stored as pitch, roll, yaw, and roll is always zero
// here.
std::unique_ptr<View> MakeView(uint16_t yaw, uint16_t pitch) {
    auto view = std::make_unique<View>();
    view->SetViewport(RenderViewport{320, 200, 0, 0, 320, 200});
    const uint16_t angles[3] = {pitch, 0, yaw};
    view->SetCamera(Vector3{}, angles);
    return view;
}

} // namespace

TEST(Clipper, RandomConvexPolygonsMatchTheDoubleReference) {
    // A fixed seed, so the round number in a failure message reproduces the same polygon.
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int compared = 0;
    int clippedAway = 0;
    int cut = 0;
    for (int round = 0; round < 4000; ++round) {
        // rng() % 16000 + 57000 runs from 57000 to 72999. Values past 65535 wrap in the uint16_t
        // cast, so pitch stays within about 8500 units of level.
        auto view = MakeView(static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng() % 16000 + 57000));
        // A convex polygon: points on an ellipse in a random plane, at sorted angles.
        const DVec centre{800 * unit(rng), 800 * unit(rng), 800 * unit(rng)};
        // e1 and e2 need be neither unit nor orthogonal. Any affine image of a circle is an
        // ellipse, so sorted angles still give a convex polygon.
        DVec e1{unit(rng), unit(rng), unit(rng)};
        DVec e2{unit(rng), unit(rng), unit(rng)};
        const double r1 = 20 + 600 * std::fabs(unit(rng));
        const double r2 = 20 + 600 * std::fabs(unit(rng));
        // Between 3 and 16 vertices.
        const int n = 3 + static_cast<int>(rng() % 14);
        std::vector<double> angles(n);
        // Angles from 0 to 2π, sorted below, so the vertices go once round the ellipse in one
        // direction.
        for (double& a : angles) a = M_PI * (unit(rng) + 1.0);
        std::sort(angles.begin(), angles.end());
        std::vector<ProjectedVertex> verts(n);
        std::vector<ProjectedVertex*> list(n);
        std::vector<DVec> reference(n);
        uint32_t orCode = 0;
        for (int i = 0; i < n; ++i) {
            const Vector3 p{
                    static_cast<float>(centre.x + r1 * std::cos(angles[i]) * e1.x + r2 * std::sin(angles[i]) * e2.x),
                    static_cast<float>(centre.y + r1 * std::cos(angles[i]) * e1.y + r2 * std::sin(angles[i]) * e2.y),
                    static_cast<float>(centre.z + r1 * std::cos(angles[i]) * e1.z + r2 * std::sin(angles[i]) * e2.z)};
            view->ProjectPoint(p, &verts[i]);
            list[i] = &verts[i];
            orCode |= verts[i].outcode;
            // The reference starts from the float view-space coordinates the projection produced.
            // Only the clipping is compared, not the transform.
            reference[i] = DVec{verts[i].view.x, verts[i].view.y, verts[i].view.z};
        }
        bool ambiguous = false;
        const double sx = view->slopeX;
        const double sy = view->slopeY;
        const uint32_t refCode = ReferenceOutcodes(reference, sx, sy);
        // Only the planes some vertex is outside of are clipped, just as the clipper is handed
        // orCode.
        const std::vector<DVec> expected = ReferenceClip(reference, refCode, sx, sy, &ambiguous);
        // Rounds where float and double disagree on a side, or a vertex lies near a plane, are
        // skipped. The counts checked at the end make sure enough rounds remain.
        if (ambiguous || (orCode & 15) != refCode) continue;
        ProjectedVertex* const* out = nullptr;
        // When orCode is zero the polygon lies wholly inside and ClipPolygon is not called. The
        // input list then stands in for its output.
        const int32_t count = orCode ? view->ClipPolygon(n, list.data(), orCode, &out) : n;
        if (!orCode) out = list.data();
        ++compared;
        if (expected.size() < 3) {
            // Nothing of area is left: the clipper keeps at most a sliver.
            EXPECT_TRUE(count == 0 || count == static_cast<int32_t>(expected.size())) << "round " << round;
            ++clippedAway;
            continue;
        }
        // ASSERT ends the whole test on a count mismatch, because the loop below indexes out and
        // expected together.
        ASSERT_EQ(count, static_cast<int32_t>(expected.size())) << "round " << round;
        if (orCode) ++cut;
        for (int32_t i = 0; i < count; ++i) {
            const DVec& e = expected[i];
            // A relative tolerance. For e = (100, 50, 200) it is 1e-4 * 351, about 0.035.
            const double tol = 1e-4 * (std::fabs(e.x) + std::fabs(e.y) + std::fabs(e.z) + 1.0);
            EXPECT_NEAR(out[i]->view.x, e.x, tol) << "round " << round << " vertex " << i;
            EXPECT_NEAR(out[i]->view.y, e.y, tol) << "round " << round << " vertex " << i;
            EXPECT_NEAR(out[i]->view.z, e.z, tol) << "round " << round << " vertex " << i;
            // Every vertex left lies on the screen (within rounding).
            EXPECT_GE(out[i]->screenX, -0.5 * 65536 - 64) << "round " << round;
            EXPECT_LE(out[i]->screenX, 319.5 * 65536 + 64) << "round " << round;
            EXPECT_GE(out[i]->screenY, -0.5 * 65536 - 64) << "round " << round;
            EXPECT_LE(out[i]->screenY, 199.5 * 65536 + 64) << "round " << round;
        }
    }
    // Lower limits on each outcome, so skipped rounds or the random ranges cannot leave a case
    // untested.
    EXPECT_GT(compared, 3000);
    EXPECT_GT(cut, 500);
    EXPECT_GT(clippedAway, 200);
}

TEST(Clipper, SharedEdgeClipsToTheSamePointFromBothSides) {
    auto view = MakeView(0, 0);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int round = 0; round < 500; ++round) {
        // Edge from a point inside the view to one beyond its left side; two
        // triangles on either side of it walk it in opposite directions.
        const Vector3 inner{30 * unit(rng), 300 + 100 * unit(rng), 30 * unit(rng)};
        // With yaw 0 the view looks along +y. At a depth of about 300, x near -900 is well past
        // the left side, while |x| ≤ 30 is inside.
        const Vector3 outer{-900 + 50 * unit(rng), 300 + 100 * unit(rng), 30 * unit(rng)};
        // The third vertices sit inside the view, above and below the shared edge, so each
        // triangle has the edge on a different side.
        const Vector3 above{-100 + 20 * unit(rng), 300, 150};
        const Vector3 below{-100 + 20 * unit(rng), 300, -150};
        ProjectedVertex a[3], b[3];
        // The first triangle walks the edge from inner to outer, the second from outer to inner.
        const Vector3 first[3] = {inner, outer, above};
        const Vector3 second[3] = {outer, inner, below};
        ProjectedVertex* la[3];
        ProjectedVertex* lb[3];
        uint32_t oa = 0, ob = 0;
        for (int i = 0; i < 3; ++i) {
            view->ProjectPoint(first[i], &a[i]);
            view->ProjectPoint(second[i], &b[i]);
            la[i] = &a[i];
            lb[i] = &b[i];
            oa |= a[i].outcode;
            ob |= b[i].outcode;
        }
        ProjectedVertex* const* out = nullptr;
        const int32_t na = view->ClipPolygon(3, la, oa, &out);
        std::vector<ProjectedVertex> ra;
        // The first result's vertices are copied by value before the second clip runs. The
        // comparison then reads values fixed at that point.
        for (int32_t i = 0; i < na; ++i) ra.push_back(*out[i]);
        const int32_t nb = view->ClipPolygon(3, lb, ob, &out);
        ASSERT_GT(na, 0);
        ASSERT_GT(nb, 0);
        // The point where the shared edge meets the left side: the same bits in
        // both results.
        int matches = 0;
        for (const ProjectedVertex& p : ra) {
            for (int32_t i = 0; i < nb; ++i) {
                // Equality is exact, on both the float view coordinates and the fixed-point screen
                // ones. The cut must compute the same bits whichever way the edge is walked.
                if (p.view.x == out[i]->view.x && p.view.y == out[i]->view.y && p.view.z == out[i]->view.z &&
                    p.screenX == out[i]->screenX && p.screenY == out[i]->screenY && &p != out[i]) {
                    ++matches;
                }
            }
        }
        EXPECT_GE(matches, 2) << "round " << round; // the inside vertex and the cut point
    }
}

TEST(Clipper, PolygonsBeyondItsCapacitiesAreDropped) {
    auto view = MakeView(0, 0);
    // A zigzag that crosses the left side on every edge: 32 crossings need
    // more new vertices than the clipper holds.
    std::vector<ProjectedVertex> verts(32);
    std::vector<ProjectedVertex*> list(32);
    uint32_t orCode = 0;
    // Even vertices at x = 0 are inside; odd ones at x = -2000 and depth 1000 are past the left
    // side. So every edge crosses it. z steps by 10 from -160 to 150, which keeps the points
    // distinct and within the vertical range.
    for (int i = 0; i < 32; ++i) {
        const float x = (i % 2 == 0) ? 0.0f : -2000.0f;
        view->ProjectPoint(Vector3{x, 1000, static_cast<float>(i * 10 - 160)}, &verts[i]);
        list[i] = &verts[i];
        orCode |= verts[i].outcode;
    }
    ProjectedVertex* const* out = nullptr;
    // Zero is the result for a dropped polygon.
    EXPECT_EQ(view->ClipPolygon(32, list.data(), orCode, &out), 0);
    // More input vertices than the clipper takes.
    std::vector<ProjectedVertex> many(33);
    std::vector<ProjectedVertex*> manyList(33);
    for (int i = 0; i < 33; ++i) {
        // x runs from -2000 to -1968 at depth 1000, all past the left side, so kOutLeft is the
        // whole outcode.
        view->ProjectPoint(Vector3{static_cast<float>(i) - 2000.0f, 1000, 0}, &many[i]);
        manyList[i] = &many[i];
    }
    EXPECT_EQ(view->ClipPolygon(33, manyList.data(), kOutLeft, &out), 0);
}

TEST(Clipper, QuadCrossingTheLeftSideKeepsItsInsideVerticesInOrder) {
    auto view = MakeView(0, 0);
    // Corners 0 and 3, at x = -500 and depth 200, are left of the view. Corners 1 and 2, at x =
    // 50, are inside. z of ±50 keeps all four within the vertical range.
    const Vector3 corners[4] = {{-500, 200, 50}, {50, 200, 50}, {50, 200, -50}, {-500, 200, -50}};
    ProjectedVertex v[4];
    ProjectedVertex* list[4];
    uint32_t orCode = 0;
    for (int i = 0; i < 4; ++i) {
        view->ProjectPoint(corners[i], &v[i]);
        list[i] = &v[i];
        orCode |= v[i].outcode;
    }
    // Only the left bit is set, so a single plane is clipped.
    ASSERT_EQ(orCode, kOutLeft);
    ProjectedVertex* const* out = nullptr;
    // Two vertices are dropped and two cut points added, which leaves four.
    ASSERT_EQ(view->ClipPolygon(4, list, orCode, &out), 4);
    int onLeft = 0;
    std::vector<const ProjectedVertex*> kept;
    for (int i = 0; i < 4; ++i) {
        // Inside vertices come back as the input pointers themselves, which is how they are told
        // apart from the new cut points.
        if (out[i] == &v[1] || out[i] == &v[2]) {
            kept.push_back(out[i]);
        } else {
            // Cut points lie on the left bound, -0.5 pixel, after dividing the 16.16 value by
            // 65536.
            EXPECT_NEAR(out[i]->screenX / 65536.0, -0.5, 1e-3);
            ++onLeft;
        }
    }
    EXPECT_EQ(onLeft, 2);
    ASSERT_EQ(kept.size(), 2u);
    // The kept vertices keep their input order: v[1] before v[2].
    EXPECT_EQ(kept[0], &v[1]);
    EXPECT_EQ(kept[1], &v[2]);
}
