/*
 * Builds the alias models' fixed tables in one pass. BuildModelTables computes the 162 normals
 * from a subdivided icosahedron, with three given entries pinned in place. It fills both palettes
 * from grey steps, colour ramps and given end entries. It then derives the MD2-to-MDL remap from
 * the two palettes and the shade table from the normals. Each step must run after the tables it
 * reads: the remap needs both palettes, and the shade table needs gVertexNormals.
 */
#include "models/ModelTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Dir = std::array<double, 3>;

// The three entries every model file relies on by index.
constexpr float kNormal0[3] = {-0.525731f, 0.000000f, 0.850651f};
constexpr float kNormal1[3] = {-0.442863f, 0.238856f, 0.864188f};
constexpr float kNormal161[3] = {-0.688191f, -0.587785f, -0.425325f};

Dir Normalized(const Dir& v) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// The vertices of an icosahedron whose faces are each split 4 x 4,
// projected onto the unit sphere: 162 directions.
std::vector<Dir> SubdividedIcosahedron() {
    // The golden ratio: the 12 corners are the cyclic permutations of (0, ±1, ±p), and
    // neighbouring corners lie at squared distance 4 from one another.
    const double p = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Dir> corners;
    for (double a : {-1.0, 1.0})
        for (double b : {-p, p}) {
            corners.push_back({0, a, b});
            corners.push_back({a, b, 0});
            corners.push_back({b, 0, a});
        }
    // Faces: three corners at the edge length 2 from one another.
    auto dist2 = [](const Dir& a, const Dir& b) {
        return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    };
    std::vector<Dir> points;
    auto add = [&](const Dir& d) {
        for (const Dir& q : points)
            if (dist2(q, d) < 1e-10) return;
        points.push_back(d);
    };
    const int n = 4;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            for (size_t k = j + 1; k < corners.size(); ++k) {
                if (std::fabs(dist2(corners[i], corners[j]) - 4) > 1e-9 ||
                    std::fabs(dist2(corners[i], corners[k]) - 4) > 1e-9 ||
                    std::fabs(dist2(corners[j], corners[k]) - 4) > 1e-9)
                    continue;
                // Barycentric weights a, b, c summing to n give (n + 1)(n + 2) / 2 = 15 grid
                // points per face, the face's corners and edge points included.
                for (int a = 0; a <= n; ++a)
                    for (int b = 0; a + b <= n; ++b) {
                        int c = n - a - b;
                        Dir v;
                        for (int m = 0; m < 3; ++m)
                            v[m] = (a * corners[i][m] + b * corners[j][m] + c * corners[k][m]) / n;
                        add(Normalized(v));
                    }
            }
    return points;
}

void BuildNormals() {
    std::vector<Dir> points = SubdividedIcosahedron();
    // The rest in a fixed order: from the top down, then around the axis.
    // The given entries take the places of the computed directions nearest
    // to them.
    std::vector<Dir> rest = points;
    // Each given entry removes its nearest computed direction, so rest keeps 162 − 3 = 159
    // entries, exactly slots 2 to 160.
    for (const float* given : {kNormal0, kNormal1, kNormal161}) {
        auto nearest = std::min_element(rest.begin(), rest.end(), [&](const Dir& a, const Dir& b) {
            auto d = [&](const Dir& v) {
                return (v[0] - given[0]) * (v[0] - given[0]) + (v[1] - given[1]) * (v[1] - given[1]) +
                       (v[2] - given[2]) * (v[2] - given[2]);
            };
            return d(a) < d(b);
        });
        rest.erase(nearest);
    }
    std::sort(rest.begin(), rest.end(), [](const Dir& a, const Dir& b) {
        // Highest z first, with z values within 1e-6 taken as one ring; within a ring, by angle
        // around the z axis from −π to π.
        if (std::fabs(a[2] - b[2]) > 1e-6) return a[2] > b[2];
        return std::atan2(a[1], a[0]) < std::atan2(b[1], b[0]);
    });
    std::copy(kNormal0, kNormal0 + 3, gVertexNormals[0]);
    std::copy(kNormal1, kNormal1 + 3, gVertexNormals[1]);
    std::copy(kNormal161, kNormal161 + 3, gVertexNormals[161]);
    // The bound 159 keeps the copy inside slots 2 to 160, so slot 161 keeps its given entry.
    for (size_t i = 0; i < rest.size() && i < 159; ++i)
        for (int m = 0; m < 3; ++m) gVertexNormals[2 + i][m] = static_cast<float>(rest[i][m]);
}

// Our own middle rows of both palettes (entries 19 to 247, which every
// skin of the demo data is painted with): fourteen ramps of sixteen shades
// from dark to light, after the given ends.
struct Ramp {
    uint8_t r, g, b;
};
constexpr Ramp kMdlRamps[15] = {{143, 111, 79},  {139, 139, 203}, {151, 115, 63},  {119, 143, 79},  {255, 115, 115},
                                {171, 123, 63},  {255, 223, 63},  {191, 151, 111}, {147, 111, 155}, {219, 187, 167},
                                {111, 155, 155}, {255, 171, 43},  {231, 135, 103}, {159, 175, 211}, {255, 243, 27}};
constexpr Ramp kMd2Ramps[15] = {{191, 151, 111}, {159, 159, 159}, {111, 155, 103}, {139, 119, 95},  {199, 103, 59},
                                {95, 131, 171},  {171, 139, 107}, {219, 167, 99},  {123, 95, 79},   {167, 167, 123},
                                {211, 131, 131}, {95, 159, 95},   {147, 123, 203}, {239, 211, 127}, {179, 179, 215}};

// Lays out 256 entries in four parts: 0 to 15 from kGrey, 19 to 247 as ramp shades, head from 16
// and tail from 248. Head must hold three entries and tail eight for the parts to meet without
// overlap.
void FillPalette(uint8_t palette[256][3], const Ramp* ramps, std::initializer_list<std::array<uint8_t, 3>> head,
                 std::initializer_list<std::array<uint8_t, 3>> tail) {
    static constexpr uint8_t kGrey[16] = {0, 15, 31, 47, 63, 75, 91, 107, 123, 139, 155, 171, 187, 203, 219, 235};
    for (int i = 0; i < 16; ++i) palette[i][0] = palette[i][1] = palette[i][2] = kGrey[i];
    for (int i = 19; i < 248; ++i) {
        // Each ramp spans sixteen entries counted from 16, scaled by level/16. For i = 19 (ramp 0,
        // level 4), kMdlRamps[0] gives 143·4/16 = 35, 111·4/16 = 27 and 79·4/16 = 19. The last
        // entry, i = 247, is ramp 14 at level 8.
        const Ramp& r = ramps[(i - 16) / 16];
        int level = (i - 16) % 16 + 1;
        palette[i][0] = uint8_t(r.r * level / 16);
        palette[i][1] = uint8_t(r.g * level / 16);
        palette[i][2] = uint8_t(r.b * level / 16);
    }
    int i = 16;
    for (const auto& c : head) std::copy(c.begin(), c.end(), palette[i++]);
    i = 248;
    for (const auto& c : tail) std::copy(c.begin(), c.end(), palette[i++]);
}

void BuildRemap() {
    for (int i = 0; i < 256; ++i) {
        // Starts above the largest possible distance, 3 × 255² = 195075, so entry 0 always becomes
        // the first candidate. The strict < then keeps the lowest index among equally near
        // entries.
        int best = 262144;
        int bestIndex = 0;
        for (int j = 0; j < 256; ++j) {
            int dr = gMd2Palette[i][0] - gMdlPalette[j][0];
            int dg = gMd2Palette[i][1] - gMdlPalette[j][1];
            int db = gMd2Palette[i][2] - gMdlPalette[j][2];
            int d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                bestIndex = j;
            }
        }
        gMd2PaletteRemap[i] = uint8_t(bestIndex);
    }
}

} // namespace

int ModelShadeValue(const float normal[3], int row) {
    // The light's horizontal part is (sin a, cos a), with a growing linearly in row. Its vertical
    // part is fixed, and the whole vector is normalised before the dot product.
    float a = 0.785398f + float(row) * 6.283184f / 256.0f;
    float s = std::sin(a);
    float c = std::cos(a);
    const float up = 0.699999988f;
    float length = std::sqrt(s * s + c * c + up * up);
    float light[3] = {s / length, c / length, up / length};
    float dot = normal[0] * light[0] + normal[1] * light[1] + normal[2] * light[2];
    // Maps the cosine from −1..1 onto 0..256 and truncates. A dot of 1 gives 256, clamped to 255;
    // a dot of 0 gives 128; a dot of −1 gives 0.
    float value = std::trunc((dot + 1.0f) * 0.5f * 256.0f);
    return int(std::clamp(value, 0.0f, 255.0f));
}

void BuildShadeTable() {
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            gModelShadeTable[i][j] = j < kVertexNormalCount ? uint8_t(ModelShadeValue(gVertexNormals[j], i)) : 0;
}

void BuildModelTables() {
    BuildNormals();
    FillPalette(gMdlPalette, kMdlRamps, {{15, 11, 7}, {23, 15, 11}, {31, 23, 11}},
                {{139, 0, 0},
                 {179, 0, 0},
                 {215, 0, 0},
                 {255, 0, 0},
                 {255, 243, 147},
                 {255, 247, 199},
                 {255, 255, 255},
                 {159, 91, 83}});
    FillPalette(gMd2Palette, kMd2Ramps, {{99, 75, 35}, {91, 67, 31}, {83, 63, 31}},
                {{255, 255, 255},
                 {255, 255, 255},
                 {255, 255, 255},
                 {235, 211, 199},
                 {199, 171, 155},
                 {167, 139, 119},
                 {135, 107, 87},
                 {159, 91, 83}});
    BuildRemap();
    BuildShadeTable();
}
