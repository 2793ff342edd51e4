#include "measure/OpenSpaceWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "world/BspFile.h"
#include "world/BspWorld.h"
#include "world/EntityDef.h"
#include "world/WorldArrays.h"

namespace {

constexpr double kPi = 3.14159265358979;
// The grid stays below this many cells; a larger level gets a coarser step.
constexpr int64_t kMaxCells = int64_t(1) << 22;

bool Solid(const float p[3]) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return true;
    const int leaf = BspWorld::PointInLeaf(p, 0, -1);
    return leaf <= 0 || leaf >= gWorldLeafCount || gWorldLeafs[leaf].contents == CONTENTS_SOLID;
}

struct Vec {
    double x, y, z;
};

Vec Lerp(const Vec& a, const Vec& b, double f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}
double Distance(const Vec& a, const Vec& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool Open(const Vec& v, float clearance) {
    const float p[3] = {float(v.x), float(v.y), float(v.z)};
    return IsOpenSpace(p, clearance);
}

// Samples of one segment at most. Points of a level lie within 65536 of
// its centre, so no segment between them needs a fifth of this; a longer
// one ends at a place far beyond any level (an entity's origin) and counts
// as closed, which also keeps the count an int.
constexpr double kMaxSegmentSamples = double(1 << 20);

// A straight segment whose every point (sampled at a quarter of the
// clearance) is open.
bool SegmentOpen(const Vec& a, const Vec& b, float clearance) {
    const double step = std::max(1.0, double(clearance) * 0.25);
    const double samples = std::ceil(Distance(a, b) / step);
    if (!(samples <= kMaxSegmentSamples)) return false;
    const int n = int(samples);
    for (int i = 0; i <= n; ++i) {
        if (!Open(Lerp(a, b, n ? double(i) / n : 0.0), clearance)) return false;
    }
    return true;
}

// The grid over the level's bounds with its open marks worked out on demand.
class Grid {
public:
    Grid(const OpenSpaceWalkOptions& o) : clearance_(o.clearance) {
        const BspModel& m = gWorldModels[0];
        double cell = std::max(4.0, double(o.cell));
        for (;;) {
            // Counted in double: bounds of a hostile level (not finite, or
            // far apart) must not overflow the conversion to int.
            for (int k = 0; k < 3; ++k) {
                const float extent = m.maxs[k] - m.mins[k];
                const double n = std::isfinite(extent) ? std::ceil(extent / cell) + 1 : 1.0;
                size_[k] = int(std::clamp(n, 1.0, double(kMaxCells) + 1));
            }
            if (int64_t(size_[0]) * size_[1] * size_[2] <= kMaxCells) break;
            cell *= 2.0;
        }
        cell_ = cell;
        for (int k = 0; k < 3; ++k) origin_[k] = m.mins[k];
        marks_.assign(size_t(size_[0]) * size_[1] * size_[2], 0);
    }
    int64_t Count() const { return int64_t(marks_.size()); }
    Vec Centre(int64_t c) const {
        const int64_t x = c % size_[0], y = (c / size_[0]) % size_[1], z = c / (int64_t(size_[0]) * size_[1]);
        return {origin_[0] + x * cell_, origin_[1] + y * cell_, origin_[2] + z * cell_};
    }
    bool IsOpen(int64_t c) {
        uint8_t& m = marks_[size_t(c)];
        if (m == 0) m = Open(Centre(c), clearance_) ? 1 : 2;
        return m == 1;
    }
    // The open cell nearest to v within two steps, or -1.
    int64_t Nearest(const Vec& v) {
        int64_t best = -1;
        double bestDistance = 1e30;
        int base[3];
        const double p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) base[k] = int(std::lround((p[k] - origin_[k]) / cell_));
        for (int dz = -2; dz <= 2; ++dz)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int64_t c = Index(base[0] + dx, base[1] + dy, base[2] + dz);
                    if (c < 0 || !IsOpen(c)) continue;
                    const double d = Distance(Centre(c), v);
                    if (d < bestDistance && SegmentOpen(v, Centre(c), clearance_)) {
                        bestDistance = d;
                        best = c;
                    }
                }
        return best;
    }
    // Cells from a to b through open cells (six neighbours), or empty.
    std::vector<int64_t> Path(int64_t a, int64_t b) {
        std::vector<int64_t> from(marks_.size(), -1);
        std::deque<int64_t> queue{a};
        from[size_t(a)] = a;
        while (!queue.empty() && from[size_t(b)] == -1) {
            const int64_t c = queue.front();
            queue.pop_front();
            const int64_t x = c % size_[0], y = (c / size_[0]) % size_[1], z = c / (int64_t(size_[0]) * size_[1]);
            const int64_t next[6] = {Index(x - 1, y, z), Index(x + 1, y, z), Index(x, y - 1, z),
                                     Index(x, y + 1, z), Index(x, y, z - 1), Index(x, y, z + 1)};
            for (int64_t n : next) {
                if (n < 0 || from[size_t(n)] != -1 || !IsOpen(n)) continue;
                from[size_t(n)] = c;
                queue.push_back(n);
            }
        }
        std::vector<int64_t> path;
        if (from[size_t(b)] == -1) return path;
        for (int64_t c = b; c != a; c = from[size_t(c)]) path.push_back(c);
        path.push_back(a);
        std::reverse(path.begin(), path.end());
        return path;
    }

private:
    int64_t Index(int64_t x, int64_t y, int64_t z) const {
        if (x < 0 || y < 0 || z < 0 || x >= size_[0] || y >= size_[1] || z >= size_[2]) return -1;
        return x + size_[0] * (y + int64_t(size_[1]) * z);
    }
    float clearance_;
    double cell_ = 16.0;
    int size_[3] = {1, 1, 1};
    double origin_[3] = {};
    std::vector<uint8_t> marks_;
};

// A point entity's origin moved down to eye height over the floor below it.
bool EyePoint(const float origin[3], const OpenSpaceWalkOptions& o, Vec* out) {
    float p[3] = {origin[0], origin[1], origin[2]};
    if (Solid(p)) return false;
    for (int i = 0; i < 256 && !Solid(p); ++i) p[2] -= 4.0f;
    Vec eye{origin[0], origin[1], std::min(double(origin[2]), double(p[2]) + 4.0 + o.eyeHeight)};
    while (eye.z < origin[2] && !Open(eye, o.clearance)) eye.z += 4.0;
    *out = eye;
    return Open(eye, o.clearance);
}

// The cell path pulled straight: each corner is the farthest later cell
// that a straight open segment reaches.
std::vector<Vec> Straighten(Grid& grid, const std::vector<int64_t>& cells, float clearance) {
    std::vector<Vec> out;
    if (cells.empty()) return out;
    size_t i = 0;
    out.push_back(grid.Centre(cells[0]));
    while (i + 1 < cells.size()) {
        size_t j = i + 1;
        for (size_t k = cells.size() - 1; k > i + 1; --k) {
            if (SegmentOpen(grid.Centre(cells[i]), grid.Centre(cells[k]), clearance)) {
                j = k;
                break;
            }
        }
        out.push_back(grid.Centre(cells[j]));
        i = j;
    }
    return out;
}

uint16_t Angle(double radians) { return DegreesToAngle(radians * 180.0 / kPi); }

} // namespace

bool IsOpenSpace(const float point[3], float clearance) {
    if (Solid(point)) return false;
    const float r = clearance;
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {point[0] + ((corner & 1) ? r : -r), point[1] + ((corner & 2) ? r : -r),
                            point[2] + ((corner & 4) ? r : -r)};
        if (Solid(p)) return false;
    }
    for (int k = 0; k < 3; ++k) {
        for (float sign : {-1.0f, 1.0f}) {
            float p[3] = {point[0], point[1], point[2]};
            p[k] += sign * r;
            if (Solid(p)) return false;
        }
    }
    return true;
}

std::vector<WalkPoint> PlanOpenSpaceWalk(const float start[3], const uint16_t startAngles[3], int32_t frames,
                                         const OpenSpaceWalkOptions& options) {
    std::vector<WalkPoint> walk;
    const Vec first{start[0], start[1], start[2]};
    if (frames <= 0 || gWorldModelCount < 1 || !Open(first, options.clearance)) return walk;

    // The places to visit: every point entity but the start, nearest first.
    std::vector<Vec> places;
    for (EntityDef* d = gEntityDefs; d; d = d->next) {
        float o[3];
        const char* cls = d->GetValue("classname");
        if (!cls || !std::strcmp(cls, "info_player_start") || !d->GetVector("origin", o)) continue;
        Vec eye;
        if (!EyePoint(o, options, &eye)) continue;
        bool near = Distance(eye, first) < 64.0;
        for (const Vec& p : places) near = near || Distance(eye, p) < 64.0;
        if (!near) places.push_back(eye);
    }
    Grid grid(options);
    std::vector<Vec> route{first};
    Vec at = first;
    const int64_t firstCell = grid.Nearest(first);
    int64_t atCell = firstCell;
    while (!places.empty() && atCell >= 0) {
        size_t best = 0;
        for (size_t i = 1; i < places.size(); ++i)
            if (Distance(at, places[i]) < Distance(at, places[best])) best = i;
        const Vec goal = places[best];
        places.erase(places.begin() + std::ptrdiff_t(best));
        const int64_t goalCell = grid.Nearest(goal);
        if (goalCell < 0) continue;
        const std::vector<int64_t> cells = grid.Path(atCell, goalCell);
        if (cells.empty()) continue;
        for (const Vec& v : Straighten(grid, cells, options.clearance)) route.push_back(v);
        route.push_back(goal);
        at = goal;
        atCell = goalCell;
    }
    if (route.size() > 1 && atCell >= 0) {
        const std::vector<int64_t> back = grid.Path(atCell, firstCell);
        for (const Vec& v : Straighten(grid, back, options.clearance)) route.push_back(v);
        route.push_back(first);
    }

    // Frames: the turn on the spot, then equal steps along the route, looking
    // at the point a little ahead on it.
    std::vector<double> along{0.0};
    for (size_t i = 1; i < route.size(); ++i) along.push_back(along.back() + Distance(route[i - 1], route[i]));
    const double length = along.back();
    auto pointAt = [&](double s) {
        s = std::clamp(s, 0.0, length);
        size_t i = size_t(std::upper_bound(along.begin(), along.end(), s) - along.begin());
        i = std::clamp<size_t>(i, 1, route.size() - 1);
        const double span = along[i] - along[i - 1];
        return Lerp(route[i - 1], route[i], span > 0 ? (s - along[i - 1]) / span : 0.0);
    };
    const int32_t turn = length > 0 ? std::max(1, int32_t(frames * options.turnShare)) : frames;
    for (int32_t i = 0; i < turn && i < frames; ++i) {
        WalkPoint w{{start[0], start[1], start[2]}, {startAngles[0], startAngles[1], startAngles[2]}};
        w.angles[2] = uint16_t(startAngles[2] + uint16_t((uint64_t(65536) * uint64_t(i)) / uint64_t(turn)));
        walk.push_back(w);
    }
    const int32_t steps = frames - int32_t(walk.size());
    const double lookAhead = 96.0;
    for (int32_t i = 0; i < steps; ++i) {
        const double s = length * double(i) / std::max(steps - 1, 1);
        const Vec p = pointAt(s);
        const Vec ahead = pointAt(s + lookAhead);
        const Vec behind = pointAt(s - lookAhead);
        const Vec look = Distance(ahead, p) > 1.0 ? Vec{ahead.x - p.x, ahead.y - p.y, ahead.z - p.z}
                                                  : Vec{p.x - behind.x, p.y - behind.y, p.z - behind.z};
        WalkPoint w{{float(p.x), float(p.y), float(p.z)}, {0, 0, startAngles[2]}};
        const double flat = std::sqrt(look.x * look.x + look.y * look.y);
        if (flat > 1e-3) w.angles[2] = Angle(std::atan2(look.x, look.y));
        // Positive pitch looks down; a gentle share of the slope ahead.
        w.angles[0] = Angle(-0.5 * std::atan2(look.z, std::max(flat, 1e-3)));
        walk.push_back(w);
    }
    return walk;
}
