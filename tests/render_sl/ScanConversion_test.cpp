// The edge table and its scan conversion: scenes of surfaces rendered into a
// memory frame with canary padding, pixel for pixel against a reference
// rasteriser that steps the same 16.16 edges.
#include "render_sl/ScanConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "render/View.h"
#include "render_sl/EdgeTable.h"
#include "render_sl/SurfaceGradients.h"
#include "render_sl/SurfaceRecord.h"
#include "world/WorldArrays.h"

namespace {

constexpr uint16_t kCanary = 0xDEAD;
constexpr int32_t kPad = 8;

// A frame of w x h pixels with kPad canary pixels on every side, made the
// span routines' target.
struct Frame {
    Frame(int32_t width, int32_t height) : w(width), h(height), pitch(width + 2 * kPad) {
        pixels.assign(static_cast<size_t>(pitch) * (h + 2 * kPad), kCanary);
        for (int32_t y = 0; y < h; ++y) gScanlineOffsets[y] = y * pitch;
        gSpanTarget = pixels.data() + kPad * pitch + kPad;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) Pixel(x, y) = 0;
        }
    }
    ~Frame() { gSpanTarget = nullptr; }
    uint16_t& Pixel(int32_t x, int32_t y) { return pixels[static_cast<size_t>((y + kPad) * pitch + x + kPad)]; }
    bool CanaryIntact() {
        for (int32_t y = -kPad; y < h + kPad; ++y) {
            for (int32_t x = -kPad; x < w + kPad; ++x) {
                const bool inside = x >= 0 && x < w && y >= 0 && y < h;
                if (!inside && Pixel(x, y) != kCanary) return false;
            }
        }
        return true;
    }
    int32_t w, h, pitch;
    std::vector<uint16_t> pixels;
};

struct Polygon {
    std::vector<std::pair<int32_t, int32_t>> points; // 16.16 screen x, y
    int32_t key;
};

ProjectedVertex Vertex(int32_t x, int32_t y) {
    ProjectedVertex v;
    v.screenX = x;
    v.screenY = y;
    return v;
}

bool Emit(EdgeTable& table, const Polygon& p) {
    std::vector<ProjectedVertex> verts;
    for (auto [x, y] : p.points) verts.push_back(Vertex(x, y));
    std::vector<const ProjectedVertex*> list;
    for (const ProjectedVertex& v : verts) list.push_back(&v);
    return table.EmitPolygonEdges(static_cast<int32_t>(list.size()), list.data(), p.key);
}

int32_t Fix(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

// The reference: each polygon's span on each scanline from its own edges,
// stepped by the same rule (x at the first scanline rounded from the
// double product, then dx per scanline), columns [ceil(open), ceil(close)).
struct RefSpan {
    int32_t x0 = 0, x1 = 0;
};

std::vector<RefSpan> ReferenceSpans(const Polygon& p, int32_t w, int32_t h) {
    std::vector<RefSpan> spans(static_cast<size_t>(h));
    std::vector<int64_t> open(static_cast<size_t>(h), INT64_MIN), close(static_cast<size_t>(h), INT64_MIN);
    const size_t n = p.points.size();
    for (size_t i = 0; i < n; ++i) {
        auto a = p.points[i == 0 ? n - 1 : i - 1];
        auto b = p.points[i];
        if (a.second == b.second) continue;
        const bool closing = b.second > a.second;
        auto top = closing ? a : b;
        auto bottom = closing ? b : a;
        const int32_t y0 = std::max<int32_t>((top.second + 65535) >> 16, 0);
        const int32_t y1 = std::min<int32_t>((bottom.second + 65535) >> 16, h);
        const double dxd =
                double(int64_t(bottom.first) - top.first) * 65536.0 / double(int64_t(bottom.second) - top.second);
        const int64_t dx = static_cast<int64_t>(std::nearbyint(dxd));
        int64_t x =
                top.first +
                static_cast<int64_t>(std::nearbyint(double(int64_t(y0) * 65536 - top.second) * double(dx) / 65536.0));
        for (int32_t y = y0; y < y1; ++y, x += dx) (closing ? close : open)[static_cast<size_t>(y)] = x;
    }
    for (int32_t y = 0; y < h; ++y) {
        if (open[size_t(y)] == INT64_MIN || close[size_t(y)] == INT64_MIN) continue;
        auto col = [&](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>((v + 65535) >> 16, 0, w)); };
        spans[size_t(y)] = RefSpan{col(open[size_t(y)]), col(close[size_t(y)])};
    }
    return spans;
}

// Custom span routines that show the drawing order: opaque ones write the
// colour, see-through ones fold it into what the pixel holds.
void OpaqueSpan(int32_t y, int32_t x0, int32_t x1, const Vector3*) {
    for (int32_t x = x0; x < x1; ++x) gSpanTarget[gScanlineOffsets[y] + x] = gSpanColor;
}
uint16_t Fold(uint16_t under, uint16_t colour) { return static_cast<uint16_t>(under * 31u + colour); }
void FoldSpan(int32_t y, int32_t x0, int32_t x1, const Vector3*) {
    for (int32_t x = x0; x < x1; ++x) {
        uint16_t& p = gSpanTarget[gScanlineOffsets[y] + x];
        p = Fold(p, gSpanColor);
    }
}

std::array<SpanRoutine, kSpanTableRows * kSpanTableSlots> FoldingTable() {
    std::array<SpanRoutine, kSpanTableRows * kSpanTableSlots> t;
    t.fill(&DrawSpanNone);
    t[kSpanRowSolid * kSpanTableSlots] = &OpaqueSpan;
    t[kSpanRowKeyed * kSpanTableSlots] = &FoldSpan;
    t[kSpanRowBlendSolid565 * kSpanTableSlots] = &FoldSpan;
    return t;
}

// Random clockwise triangles (and quads) inside [-0.5, w - 0.5] x [-0.5, h - 0.5].
Polygon RandomPolygon(std::mt19937& rng, int32_t w, int32_t h, int32_t key) {
    std::uniform_real_distribution<double> ux(-0.5, w - 0.5), uy(-0.5, h - 0.5);
    for (;;) {
        Polygon p;
        p.key = key;
        for (int i = 0; i < 3; ++i) p.points.push_back({Fix(ux(rng)), Fix(uy(rng))});
        auto [ax, ay] = p.points[0];
        auto [bx, by] = p.points[1];
        auto [cx, cy] = p.points[2];
        const double cross = double(bx - ax) * double(cy - ay) - double(by - ay) * double(cx - ax);
        if (std::fabs(cross) < 1e12) continue;
        if (cross < 0) std::swap(p.points[1], p.points[2]);
        return p;
    }
}

Polygon FullArea(int32_t w, int32_t h, int32_t key) {
    const int32_t l = Fix(-0.5), t = Fix(-0.5), r = Fix(w - 0.5), b = Fix(h - 0.5);
    return Polygon{{{l, t}, {r, t}, {r, b}, {l, b}}, key};
}

struct Scene {
    std::vector<Polygon> polygons;
    std::vector<SurfaceRecord> records; // by key
};

SurfaceRecord SolidRecord(int32_t kind, uint16_t colour) {
    SurfaceRecord r;
    r.type = kind << 4;
    r.solidColor = colour;
    return r;
}

// Per pixel: the topmost opaque surface, then each see-through one above it
// in key order, each drawn as `drawnOpaque` says.
std::vector<uint16_t> ReferenceImage(const Scene& s, int32_t w, int32_t h, bool translucency) {
    std::vector<std::vector<RefSpan>> spans;
    for (const Polygon& p : s.polygons) spans.push_back(ReferenceSpans(p, w, h));
    std::vector<uint16_t> image(size_t(w) * h, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            std::vector<int32_t> keys;
            for (size_t i = 0; i < s.polygons.size(); ++i) {
                const RefSpan& sp = spans[i][size_t(y)];
                if (x >= sp.x0 && x < sp.x1) keys.push_back(s.polygons[i].key);
            }
            std::sort(keys.rbegin(), keys.rend());
            size_t top = 0;
            while (top < keys.size() && s.records[size_t(keys[top])].type >= 0x80) ++top;
            uint16_t p = 0;
            for (size_t k = std::min(top + 1, keys.size()); k-- > 0;) {
                const SurfaceRecord& r = s.records[size_t(keys[k])];
                const bool fold = r.type >= 0x80 && (translucency || (r.type >> 4) == kSurfaceKeyed);
                p = fold ? Fold(p, r.solidColor) : r.solidColor;
            }
            image[size_t(y) * w + x] = p;
        }
    }
    return image;
}

void RenderScene(Scene& s, Frame& f, const SpanRoutine* table, bool translucency) {
    auto edges = std::make_unique<EdgeTable>();
    edges->Begin(f.h);
    for (const Polygon& p : s.polygons) Emit(*edges, p);
    for (size_t k = 0; k < s.records.size(); ++k) edges->SetSurface(int32_t(k), &s.records[k]);
    SpanDispatch d;
    d.table = table;
    d.columns = f.w;
    SpanRowOptions o;
    o.translucency = translucency;
    BuildSpanRowMap(o, d.rowMap);
    DrawEdgeTable(*edges, d);
}

} // namespace

TEST(EdgeTable, EdgesOfATriangleAndTheBucketOrder) {
    auto t = std::make_unique<EdgeTable>();
    t->Begin(100);
    // Rows 10.0, 10.0 and 20.5: two edges over scanlines 10 to 20, the
    // horizontal one dropped.
    EXPECT_TRUE(Emit(*t, Polygon{{{Fix(10), Fix(10)}, {Fix(30), Fix(10)}, {Fix(20), Fix(20.5)}}, 7}));
    EXPECT_EQ(t->EdgeCount(), 2);
    EXPECT_EQ(t->FirstScanline(), 10);
    EXPECT_EQ(t->LastScanline(), 21);
    const EdgeRecord* e = t->Bucket(10);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->next, nullptr);
    EXPECT_EQ(e->x, Fix(10));
    EXPECT_EQ(e->trailing, 0);
    EXPECT_EQ(e->endY, 21);
    EXPECT_EQ(e->next->x, Fix(30));
    EXPECT_EQ(e->next->trailing, 1);
    EXPECT_EQ(e->next->dx, Fix(-1.0 / 1.05));
    // An edge from row 10.2 to 10.9 crosses no scanline centre.
    EXPECT_FALSE(Emit(*t, Polygon{{{Fix(5), Fix(10.2)}, {Fix(6), Fix(10.9)}, {Fix(4), Fix(10.5)}}, 8}));
    // Equal x: ordered by dx, then an opening edge before a closing one.
    t->Begin(100);
    Emit(*t, Polygon{{{Fix(50), Fix(0)}, {Fix(60), Fix(10)}, {Fix(40), Fix(10)}}, 9});  // open dx -1, close dx +1
    Emit(*t, Polygon{{{Fix(50), Fix(0)}, {Fix(50), Fix(10)}, {Fix(40), Fix(10)}}, 10}); // open dx -1, close dx 0
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const EdgeRecord* r = t->Bucket(0); r; r = r->next) order.push_back({r->dx, r->trailing});
    const std::vector<std::pair<int32_t, int32_t>> expected = {{-65536, 0}, {-65536, 0}, {0, 1}, {65536, 1}};
    EXPECT_EQ(order, expected);
    // Bad keys are refused.
    EXPECT_FALSE(Emit(*t, Polygon{{{Fix(0), Fix(0)}, {Fix(9), Fix(9)}, {Fix(0), Fix(9)}}, 65536}));
    EXPECT_FALSE(Emit(*t, Polygon{{{Fix(0), Fix(0)}, {Fix(9), Fix(9)}, {Fix(0), Fix(9)}}, -1}));
}

TEST(EdgeTable, AFullPoolDropsThePolygonWhole) {
    EdgeTableLimits limits;
    limits.edges = 5;
    auto t = std::make_unique<EdgeTable>(limits);
    t->Begin(100);
    const Polygon quad{{{Fix(0), Fix(0)}, {Fix(20), Fix(0)}, {Fix(20), Fix(20)}, {Fix(0), Fix(20)}}, 6};
    const Polygon tri{{{Fix(0), Fix(0)}, {Fix(20), Fix(20)}, {Fix(0), Fix(20)}}, 7};
    EXPECT_TRUE(Emit(*t, quad)); // 2 edges
    EXPECT_TRUE(Emit(*t, tri));  // 2 more
    EXPECT_FALSE(Emit(*t, tri)); // 2 do not fit in the 1 left
    EXPECT_EQ(t->EdgeCount(), 4);
}

TEST(ScanConversion, SpanRowMap) {
    int32_t map[16];
    BuildSpanRowMap(SpanRowOptions{}, map);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(map[k], k * 16);
    SpanRowOptions off;
    off.translucency = false;
    off.halfHorizontal = true;
    BuildSpanRowMap(off, map);
    EXPECT_EQ(map[9], 256 + 0);
    EXPECT_EQ(map[13], 256 + 16);
    EXPECT_EQ(map[14], 256 + 32);
    EXPECT_EQ(map[8], 256 + 128);
    SpanRowOptions blur;
    blur.motionBlur = true;
    BuildSpanRowMap(blur, map);
    EXPECT_EQ(map[0], 9 * 16);
    EXPECT_EQ(map[5], 10 * 16);
    EXPECT_EQ(map[2], 11 * 16);
    blur.pixel555 = true;
    BuildSpanRowMap(blur, map);
    EXPECT_EQ(map[4], 12 * 16);
    EXPECT_EQ(map[6], 14 * 16);
    SpanRowOptions model;
    model.modelPass = true;
    model.motionBlur = true;
    BuildSpanRowMap(model, map);
    EXPECT_EQ(map[0], 4 * 16);
    EXPECT_EQ(map[2], 6 * 16);
    EXPECT_EQ(map[4], 4 * 16);
}

TEST(ScanConversion, OpaqueScenesMatchTheReferenceWithTheRealSpanTable) {
    std::mt19937 rng(4205);
    for (int round = 0; round < 40; ++round) {
        const int32_t w = 37 + round, h = 23 + round / 2;
        Frame f(w, h);
        Scene s;
        s.polygons.push_back(FullArea(w, h, 0));
        s.records.push_back(SolidRecord(kSurfaceSolid, 1));
        const int count = 1 + round % 12;
        for (int i = 0; i < count; ++i) {
            const int32_t key = 6 + i;
            s.polygons.push_back(RandomPolygon(rng, w, h, key));
            while (int32_t(s.records.size()) <= key) s.records.push_back(SolidRecord(kSurfaceSolid, 0));
            s.records[size_t(key)] = SolidRecord(kSurfaceSolid, static_cast<uint16_t>(100 + key));
        }
        std::shuffle(s.polygons.begin() + 1, s.polygons.end(), rng); // emission order does not matter
        RenderScene(s, f, gSpanTable.data(), true);
        const std::vector<uint16_t> want = ReferenceImage(s, w, h, true);
        int mismatches = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) mismatches += f.Pixel(x, y) != want[size_t(y) * w + x];
        }
        EXPECT_EQ(mismatches, 0) << "round " << round;
        EXPECT_TRUE(f.CanaryIntact()) << "round " << round;
    }
}

TEST(ScanConversion, KeyedAndTranslucentLayersCompositeInKeyOrder) {
    const auto table = FoldingTable();
    std::mt19937 rng(99);
    for (bool translucency : {true, false}) {
        for (int round = 0; round < 40; ++round) {
            const int32_t w = 50, h = 40;
            Frame f(w, h);
            Scene s;
            s.polygons.push_back(FullArea(w, h, 0));
            s.records.push_back(SolidRecord(kSurfaceSolid, 3));
            for (int i = 0; i < 10; ++i) {
                const int32_t key = 6 + i;
                s.polygons.push_back(RandomPolygon(rng, w, h, key));
                while (int32_t(s.records.size()) <= key) s.records.push_back(SolidRecord(kSurfaceSolid, 0));
                static const int32_t kinds[3] = {kSurfaceSolid, kSurfaceKeyed, kSurfaceBlendSolid565};
                s.records[size_t(key)] = SolidRecord(kinds[rng() % 3], static_cast<uint16_t>(17 + 11 * key));
            }
            RenderScene(s, f, table.data(), translucency);
            const std::vector<uint16_t> want = ReferenceImage(s, w, h, translucency);
            int mismatches = 0;
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) mismatches += f.Pixel(x, y) != want[size_t(y) * w + x];
            }
            EXPECT_EQ(mismatches, 0) << "round " << round << " translucency " << translucency;
            EXPECT_TRUE(f.CanaryIntact());
        }
    }
}

TEST(ScanConversion, AClosingEdgeBeforeItsOpeningEdgeCancels) {
    // Wound the other way round, every scanline meets the closing edge first:
    // the pending list cancels the pair and nothing is drawn.
    const int32_t w = 40, h = 30;
    Frame f(w, h);
    Scene s;
    s.polygons.push_back(FullArea(w, h, 0));
    s.records.push_back(SolidRecord(kSurfaceSolid, 1));
    s.polygons.push_back(Polygon{{{Fix(5), Fix(5)}, {Fix(10), Fix(25)}, {Fix(30), Fix(10)}}, 6});
    while (s.records.size() < 7) s.records.push_back(SolidRecord(kSurfaceSolid, 9));
    RenderScene(s, f, gSpanTable.data(), true);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) ASSERT_EQ(f.Pixel(x, y), 1) << x << " " << y;
    }
}

TEST(ScanConversion, EdgesBeyondTheAreaAndNearlyFlatEdgesStayInTheFrame) {
    const int32_t w = 64, h = 48;
    Frame f(w, h);
    Scene s;
    s.polygons.push_back(FullArea(w, h, 0));
    s.records.push_back(SolidRecord(kSurfaceSolid, 1));
    // Unclipped, far past every side.
    s.polygons.push_back(Polygon{{{Fix(-50), Fix(-30)}, {Fix(120), Fix(10)}, {Fix(30), Fix(90)}}, 6});
    // An edge across one row centre whose step overflows 32 bits.
    const int32_t row = 20 * 65536;
    s.polygons.push_back(Polygon{{{Fix(2), row - 1}, {Fix(60), row + 1}, {Fix(2), row + 2}}, 7});
    while (s.records.size() < 8) s.records.push_back(SolidRecord(kSurfaceSolid, 0));
    s.records[6] = SolidRecord(kSurfaceSolid, 6);
    s.records[7] = SolidRecord(kSurfaceSolid, 7);
    RenderScene(s, f, gSpanTable.data(), true);
    EXPECT_TRUE(f.CanaryIntact());
    // The unclipped triangle matches the reference (its spans clamped).
    Scene big;
    big.polygons = {s.polygons[0], s.polygons[1]};
    big.records = s.records;
    const std::vector<uint16_t> want = ReferenceImage(big, w, h, true);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (f.Pixel(x, y) != 7) {
                EXPECT_EQ(f.Pixel(x, y), want[size_t(y) * w + x]) << x << " " << y;
            }
        }
    }
    // The flat sliver stays on its one row, between its end columns.
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (f.Pixel(x, y) == 7) {
                EXPECT_EQ(y, 20);
                EXPECT_GE(x, 2);
                EXPECT_LE(x, 60);
            }
        }
    }
}

namespace {

// A filter and cache that accept or refuse on demand.
class StubSource : public FaceSurfaceSource {
public:
    int32_t FilterFace(int32_t, int32_t, int32_t, int32_t* sky) override {
        ++filterCalls;
        if (markSky) *sky = 1;
        return accept;
    }
    SurfaceRecord* GetFaceSurface(int32_t, int32_t, const View&) override {
        ++surfaceCalls;
        return surface;
    }
    int32_t accept = 1;
    bool markSky = false;
    SurfaceRecord* surface = nullptr;
    int filterCalls = 0;
    int surfaceCalls = 0;
};

// One square face in the plane y = depth, from x0 to x1 and z -half to half.
void MakeSquareFace(float x0, float x1, float depth = 100, float half = 20) {
    const float corners[4][3] = {{x0, depth, half}, {x1, depth, half}, {x1, depth, -half}, {x0, depth, -half}};
    for (int i = 0; i < 4; ++i) {
        gWorldVertexes[i] = BspVertex{{corners[i][0], corners[i][1], corners[i][2]}};
        gWorldEdges[i] = BspEdge{{static_cast<uint16_t>(i), static_cast<uint16_t>((i + 1) % 4)}};
        gWorldFaceEdges[i] = i;
    }
    // Walk one edge backwards: the second vertex of edge 3 reversed (3 -> 0 read as 0 <- 3).
    gWorldEdges[4] = BspEdge{{static_cast<uint16_t>(0), static_cast<uint16_t>(3)}};
    gWorldFaceEdges[3] = -4;
    gWorldFaces[0] = BspFace{};
    gFaceExtents[0] = FaceExtents{}; // a level loaded before leaves its own: the finest mip here
    gWorldFaces[0].firstFaceEdge = 0;
    gWorldFaces[0].edgeCount = 4;
    gWorldVertexCount = 4;
    gWorldEdgeCount = 5;
    gWorldFaceEdgeCount = 4;
    gWorldFaceCount = 1;
}

} // namespace

TEST(EdgeTable, FacesAreProjectedFilteredAndCommittedWithTheirSurface) {
    auto view = std::make_unique<View>();
    view->SetViewport(RenderViewport{320, 200, 0, 0, 320, 200});
    const uint16_t angles[3] = {};
    view->SetCamera(Vector3{}, angles);
    auto t = std::make_unique<EdgeTable>();
    SurfaceRecord record = SolidRecord(kSurfaceSolid, 5);
    int32_t sky = 0;

    // On screen, accepted, with a surface: edges and the surface stored.
    MakeSquareFace(-30, 30);
    StubSource ok;
    ok.surface = &record;
    t->Begin(200);
    t->AddFaceEdges(*view, &ok, 0, 6, 3, &sky);
    EXPECT_EQ(t->EdgeCount(), 2);
    EXPECT_EQ(t->Surface(6), &record);
    EXPECT_EQ(t->AllPoints(), 4);
    EXPECT_EQ(t->FacePoints(), 4);
    EXPECT_EQ(t->Bucket(t->FirstScanline())->x, Fix(159.5 - 48));

    // No surface: nothing is committed.
    StubSource none;
    t->Begin(200);
    t->ResetPointCounts();
    t->AddFaceEdges(*view, &none, 0, 7, 3, &sky);
    EXPECT_EQ(none.surfaceCalls, 1);
    EXPECT_EQ(t->EdgeCount(), 0);
    EXPECT_GE(t->FirstScanline(), t->LastScanline());

    // Refused by the filter: counted among the projected points only.
    StubSource refuse;
    refuse.accept = 0;
    refuse.markSky = true;
    refuse.surface = &record;
    t->ResetPointCounts();
    t->AddFaceEdges(*view, &refuse, 0, 8, 3, &sky);
    EXPECT_EQ(t->AllPoints(), 4);
    EXPECT_EQ(t->FacePoints(), 0);
    EXPECT_EQ(sky, 1);
    EXPECT_EQ(refuse.surfaceCalls, 0);
    EXPECT_EQ(t->Surface(8), nullptr);

    // Wholly left of the view: not even filtered.
    MakeSquareFace(-900, -800);
    StubSource left;
    left.surface = &record;
    t->AddFaceEdges(*view, &left, 0, 9, 3, &sky);
    EXPECT_EQ(left.filterCalls, 0);
    EXPECT_EQ(t->Surface(9), nullptr);

    // Across the left side: clipped to it.
    MakeSquareFace(-300, 30);
    StubSource clipped;
    clipped.surface = &record;
    t->Begin(200);
    t->AddFaceEdges(*view, &clipped, 0, 10, 3, &sky);
    ASSERT_GT(t->EdgeCount(), 0);
    EXPECT_NEAR(t->Bucket(t->FirstScanline())->x / 65536.0, -0.5, 1e-3);

    // Bad world indexes refuse the face.
    gWorldFaceEdges[2] = 400000;
    StubSource bad;
    bad.surface = &record;
    t->Begin(200);
    t->AddFaceEdges(*view, &bad, 0, 11, 3, &sky);
    EXPECT_EQ(t->EdgeCount(), 0);
    gWorldFaceCount = gWorldVertexCount = gWorldEdgeCount = gWorldFaceEdgeCount = 0;
}

namespace {

// Hands out one textured record with its gradients set by the view.
class GradientSource : public FaceSurfaceSource {
public:
    int32_t FilterFace(int32_t, int32_t, int32_t, int32_t*) override { return 1; }
    SurfaceRecord* GetFaceSurface(int32_t face, int32_t mip, const View& view) override {
        ComputeSurfaceGradients(view, record, face, 0, mip, 0.0f, 0.0f);
        return record;
    }
    SurfaceRecord* record = nullptr;
};

} // namespace

TEST(ScanConversion, TexelIdTextureOnAScreenParallelQuadIsExact) {
    // A 33 x 33 view: at depth 16.5 one world unit is one pixel, and the
    // texture axes put texel (X, Y) under pixel (X, Y), half a texel in. A
    // row of 33 columns is one full segment stepped between exact samples
    // and a last column that takes its own exact sample, so every column
    // gets its own texel.
    constexpr int32_t kSize = 33;
    constexpr int32_t kRow = 64;
    auto view = std::make_unique<View>();
    view->SetViewport(RenderViewport{kSize, kSize, 0, 0, kSize, kSize});
    const uint16_t angles[3] = {};
    view->SetCamera(Vector3{}, angles);
    MakeSquareFace(-16.5f, 16.5f, 16.5f, 16.5f);
    gWorldPlanes[0] = BspPlane{{0, 1, 0}, 16.5f, 0};
    gWorldTextures[0] = BspTexInfo{{1, 0, 0, 16.5f}, {0, 0, -1, 16.5f}, 0, 0};
    gWorldPlaneCount = 1;
    gWorldTextureCount = 1;

    std::vector<uint16_t> texels(static_cast<size_t>((kRow + 2) * kRow));
    for (int32_t row = 0; row < kRow + 2; ++row) {
        const int32_t t = std::clamp(row - 1, 0, kRow - 1); // guard rows copy the edge rows
        for (int32_t s = 0; s < kRow; ++s) texels[size_t(row * kRow + s)] = static_cast<uint16_t>(t * kRow + s + 1);
    }
    SurfaceRecord record;
    record.type = (kSurfaceOpaque << 4) | 6;
    record.rowWidth = kRow;
    record.height = kRow;
    record.wrapWidth = kRow;
    record.wrapHeight = kRow;
    record.texels = texels.data();
    GradientSource source;
    source.record = &record;

    Frame f(kSize, kSize);
    auto table = std::make_unique<EdgeTable>();
    table->Begin(kSize);
    int32_t sky = 0;
    table->AddFaceEdges(*view, &source, 0, 6, 3, &sky);
    ASSERT_GT(table->EdgeCount(), 0);
    SpanDispatch d;
    d.columns = kSize;
    BuildSpanRowMap(SpanRowOptions{}, d.rowMap);
    DrawEdgeTable(*table, d);
    int mismatches = 0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) mismatches += f.Pixel(x, y) != y * kRow + x + 1;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(f.CanaryIntact());
    gWorldFaceCount = gWorldVertexCount = gWorldEdgeCount = gWorldFaceEdgeCount = 0;
    gWorldPlaneCount = gWorldTextureCount = 0;
}

TEST(ScanConversion, TheLargestDrawingAreaStaysInItsFrame) {
    // 1600 x 1200 with the warp border of 16 on every side.
    const int32_t w = 1632, h = 1232;
    Frame f(w, h);
    std::mt19937 rng(1232);
    Scene s;
    s.polygons.push_back(FullArea(w, h, 0));
    s.records.push_back(SolidRecord(kSurfaceSolid, 1));
    for (int32_t key = 6; key < 12; ++key) {
        s.polygons.push_back(RandomPolygon(rng, w, h, key));
        while (int32_t(s.records.size()) <= key) s.records.push_back(SolidRecord(kSurfaceSolid, 0));
        s.records[size_t(key)] = SolidRecord(kSurfaceSolid, static_cast<uint16_t>(key));
    }
    RenderScene(s, f, gSpanTable.data(), true);
    const std::vector<uint16_t> want = ReferenceImage(s, w, h, true);
    int mismatches = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) mismatches += f.Pixel(x, y) != want[size_t(y) * w + x];
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(f.CanaryIntact());
}
