/*
 * Compiles a level description of axis-aligned boxes, flat panes and entities into the records of
 * a BSP level, together with the texture file written beside it. Run calls the stages in a fixed
 * order. A kd-tree is built from the boxes, and faces are cut on the sides of its open leaves.
 * Those faces become planes, texture mappings, vertexes, edges, nodes and leaves in the inherited
 * BspRecords. Light maps, visibility rows, a grown clipping hull, models and entity text follow,
 * and each stage reads what the earlier ones left in the shared members. The first stage that
 * fails stops the chain, and its message is left in the caller's error string.
 */
#include "writers/LevelCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "world/BspWorld.h"
#include "world/FaceStyles.h"
#include "world/WorldArrays.h"
#include "writers/LevelTextures.h"

namespace {

// Whether text holds exactly `count` numbers separated by white space, each
// finite ("nan" and "inf" put a body outside every hull).
bool FiniteNumbers(const std::string& text, int count) {
    // strtod skips leading white space on its own, so only the text after the last number needs an
    // explicit check. For example, "1 2 3" passes with count 3, while "1 2" fails on the third
    // read.
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // end == p means nothing could be parsed, such as an empty tail or a word. strtod does
        // accept "nan" and "inf", so a successful parse is not enough on its own.
        if (end == p || !std::isfinite(v)) return false;
        p = end;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// Reads up to `count` leading numbers of text into out (the rest stay as
// they were); the number read. Numbers too large for a double read as
// infinite, which the callers refuse.
int LeadingNumbers(const std::string& text, double* out, int count) {
    // Unlike FiniteNumbers, trailing text is ignored, and finiteness is left for the caller to
    // check.
    const char* p = text.c_str();
    int read = 0;
    for (; read < count; ++read) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // The first token that is not a number ends the read, so "5 abc 7" yields one number.
        if (end == p) break;
        out[read] = v;
        p = end;
    }
    return read;
}

// A light sample as its byte: clamped to 0 to 255, and 0 for a sum with no
// value (the opposite infinities of two lights).
uint8_t LightByte(double v) { return std::isnan(v) ? 0 : uint8_t(std::clamp(v, 0.0, 255.0)); }

// CheckBox refuses any coordinate beyond this. The root region adds kRootMargin, giving at most
// 32016, so the node and leaf bounds still fit the int16_t fields they are cast to.
constexpr double kMaxCoordinate = 32000.0;
// Every box lies this far inside the root region, and the margin has no box, so it is solid. An
// open leaf therefore never reaches the root's sides, and BuildFaces refuses any face that would.
constexpr double kRootMargin = 16.0;
// Deeper trees are refused in BuildTree, with the depth counted from 0 at the root.
constexpr int kMaxTreeDepth = MAX_NODE_STACK - 1;
// This limit applies to the total number of light style slots over all lit faces, and is checked
// in CheckCapacities.
constexpr int kMaxLightmapRecords = 30000;
// It serves as the face cutting step on walls, and as the largest extent BuildLight accepts on a
// lit face.
constexpr int kMaxFaceTexels = 256;
constexpr int kFloorFaceTexels = 128;
constexpr size_t kMaxToken = 199;
// These flags go into the texture mapping of liquid surface faces and set them apart from walls of
// the same texture.
constexpr int kLiquidFlags = 1;
constexpr int kSolid = CONTENTS_SOLID;

// An axis-aligned box given by its minimum and maximum on each axis.
struct Region {
    double mn[3];
    double mx[3];
};

// The test is strict, so boxes that only share a side do not overlap. For example, a.mx = 10 and
// b.mn = 10 gives false.
bool OverlapsVolume(const Region& a, const Region& b) {
    for (int k = 0; k < 3; ++k)
        if (a.mx[k] <= b.mn[k] || a.mn[k] >= b.mx[k]) return false;
    return true;
}

// The test is inclusive, so a region with exactly the same bounds is covered.
bool Covers(const Region& outer, const Region& inner) {
    for (int k = 0; k < 3; ++k)
        if (outer.mn[k] > inner.mn[k] || outer.mx[k] < inner.mx[k]) return false;
    return true;
}

// A box the kd-tree is built from: the box with the highest priority that
// covers a cell gives its contents; cells that no box touches are solid.
struct SourceBox {
    // This is the box's volume.
    Region r;
    // These are the contents given to a leaf this box decides.
    int contents;
    // BuildTree gives open boxes 1 and other boxes 2, and BuildHull gives grown solid 2 and leaves
    // 1. The higher value wins where boxes overlap.
    int priority;
    // This is the description box index for the level tree, the level leaf index for open hull
    // sources, and -1 for grown solid.
    int tag;
};

// A flat rectangle at which the tree must split (a pane).
struct SplitRect {
    // This is the axis the pane's plane is perpendicular to. r.mn[axis] is that plane's
    // coordinate.
    int axis;
    Region r;
};

// An inner node splitting its region at axis = dist.
struct KdNode {
    int axis;
    // This is the split coordinate. Points with a coordinate at or above it go to child[0].
    double dist;
    // A value of 0 or more indexes nodes, and a negative value is Leaf(leaf index). child[0] is
    // the half at or above dist.
    int child[2];
    // This is the region the node splits, and it gives the node's stored bounds.
    Region r;
};

struct KdLeaf {
    int contents;
    Region r;
    int tag;
    int bound[3][2]; // the node that made each side (min, max), -1 at the root's
};

// Bitwise not maps leaf 0 to -1, leaf 1 to -2 and so on, so a negative ref marks a leaf, and ~ref
// recovers the index. ~i equals -(i + 1).
constexpr int Leaf(int index) { return ~index; }

// A kd-tree over source boxes that splits until each cell is decided by a single box or lies
// outside them all. All solid cells share leaf 0.
class KdTree {
public:
    std::vector<KdNode> nodes;
    std::vector<KdLeaf> leafs;        // leaf 0 is the one solid leaf
    std::vector<Region> solidRegions; // the solid space, as disjoint boxes
    // While the tree is only this leaf ref, the whole root is solid, and BuildTree refuses it.
    int root = Leaf(0);
    // This is the deepest recursion level BuildRegion reached, with the root at 0.
    int depth = 0;

    // This must run once on an empty tree, since leaf 0 has to be the first leaf pushed. The root
    // starts with every box and every split rectangle as candidates.
    void Build(const Region& rootRegion, std::vector<SourceBox> sources, std::vector<SplitRect> splits) {
        boxes = std::move(sources);
        rects = std::move(splits);
        leafs.push_back({kSolid, rootRegion, -1, {{-1, -1}, {-1, -1}, {-1, -1}}});
        std::vector<int> all(boxes.size()), allRects(rects.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        for (size_t i = 0; i < allRects.size(); ++i) allRects[i] = int(i);
        int bound[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
        root = BuildRegion(rootRegion, all, allRects, bound, 0);
    }

    // Leaves (refs) overlapping the query box, with the query clipped to each.
    template <typename Visit>
    void Query(int ref, Region q, Visit& visit) const {
        // When the query straddles the plane, the part at or above dist is handled by recursion,
        // and the loop carries on with the rest. The tests are strict, so a query that only
        // touches the plane is sent whole to one side.
        while (ref >= 0) {
            const KdNode& n = nodes[size_t(ref)];
            if (q.mx[n.axis] > n.dist && q.mn[n.axis] < n.dist) {
                Region front = q;
                front.mn[n.axis] = n.dist;
                Query(n.child[0], front, visit);
                q.mx[n.axis] = n.dist;
                ref = n.child[1];
            } else {
                // The query lies on one side only. A query whose minimum is at or above dist goes
                // to child[0], matching ContentsAt.
                ref = q.mn[n.axis] >= n.dist ? n.child[0] : n.child[1];
            }
        }
        // The visitor gets a leaf index, not a ref. Leaf 0 can be visited many times, once for
        // each solid cell the query reaches.
        visit(~ref, q);
    }

    // A point lying exactly on a split plane is taken by child[0].
    int ContentsAt(const double p[3]) const {
        int ref = root;
        while (ref >= 0)
            ref = p[nodes[size_t(ref)].axis] >= nodes[size_t(ref)].dist ? nodes[size_t(ref)].child[0]
                                                                        : nodes[size_t(ref)].child[1];
        return leafs[size_t(~ref)].contents;
    }

    // At each plane crossing, the segment is cut in two and the near part is tested first. The
    // result is true as soon as any piece reaches the solid leaf.
    bool SegmentHitsSolid(int ref, const double p[3], const double q[3]) const {
        while (ref >= 0) {
            const KdNode& n = nodes[size_t(ref)];
            double d1 = p[n.axis] - n.dist, d2 = q[n.axis] - n.dist;
            if (d1 >= 0 && d2 >= 0) {
                ref = n.child[0];
            } else if (d1 < 0 && d2 < 0) {
                ref = n.child[1];
            } else {
                // d1 and d2 have opposite signs, so the divisor is never zero. For example, d1 = 4
                // and d2 = -12 give t = 0.25.
                double t = d1 / (d1 - d2);
                double mid[3];
                for (int k = 0; k < 3; ++k) mid[k] = p[k] + (q[k] - p[k]) * t;
                // Snapping the cut point onto the plane keeps rounding from placing it on the
                // wrong side when it is tested again in the children.
                mid[n.axis] = n.dist;
                int nearChild = d1 >= 0 ? n.child[0] : n.child[1];
                int farChild = d1 >= 0 ? n.child[1] : n.child[0];
                return SegmentHitsSolid(nearChild, p, mid) || SegmentHitsSolid(farChild, mid, q);
            }
        }
        return leafs[size_t(~ref)].contents == kSolid;
    }

private:
    std::vector<SourceBox> boxes;
    std::vector<SplitRect> rects;

    // A pane cuts a region only if its plane lies strictly inside the region on that axis, and its
    // rectangle overlaps the region's cross-section with positive area. A pane on the region's
    // boundary does not cut.
    bool RectCuts(const SplitRect& s, const Region& r) const {
        int a = s.axis;
        if (!(s.r.mn[a] > r.mn[a] && s.r.mn[a] < r.mx[a])) return false;
        for (int k = 0; k < 3; ++k)
            if (k != a && (s.r.mx[k] <= r.mn[k] || s.r.mn[k] >= r.mx[k])) return false;
        return true;
    }

    // Solid cells are not stored as leaves. Their regions are kept in solidRegions, which
    // BuildHull grows into the clipping hull.
    int MakeLeaf(const Region& r, int contents, int tag, const int bound[3][2]) {
        if (contents == kSolid) {
            solidRegions.push_back(r);
            return Leaf(0);
        }
        KdLeaf l = {contents, r, tag, {}};
        std::memcpy(l.bound, bound, sizeof l.bound);
        leafs.push_back(l);
        return Leaf(int(leafs.size()) - 1);
    }

    // The candidate lists shrink as the recursion goes down, since children only see the boxes
    // overlapping this region and the panes cutting it. A cell becomes a leaf once no pane cuts it
    // and either nothing overlaps it (solid) or a top-priority box covers all of it.
    int BuildRegion(const Region& r, const std::vector<int>& candidates, const std::vector<int>& rectCandidates,
                    const int bound[3][2], int level) {
        depth = std::max(depth, level);
        std::vector<int> over, cuts;
        // This is the highest priority among the boxes overlapping the region, or -1 when there
        // are none.
        int top = -1;
        for (int i : candidates)
            if (OverlapsVolume(boxes[size_t(i)].r, r)) {
                over.push_back(i);
                top = std::max(top, boxes[size_t(i)].priority);
            }
        for (int i : rectCandidates)
            if (RectCuts(rects[size_t(i)], r)) cuts.push_back(i);
        if (cuts.empty()) {
            if (over.empty()) return MakeLeaf(r, kSolid, -1, bound);
            // Only a box at the top priority that covers the whole cell may decide it. If two such
            // boxes exist, the first in description order wins. A partial top-priority box forces
            // a split even when a lower box covers the cell.
            for (int i : over) {
                const SourceBox& b = boxes[size_t(i)];
                if (b.priority == top && Covers(b.r, r)) return MakeLeaf(r, b.contents, b.tag, bound);
            }
        }
        // Split: a pane's plane first, else the box coordinate nearest the
        // middle of its axis relative to the region's size there.
        int axis = -1;
        // Any coordinate strictly inside the region scores below 0.5, so the starting value of 2.0
        // lets the first candidate win.
        double dist = 0, bestScore = 2.0;
        // The score is the distance from the middle relative to the extent, minus a tiny term that
        // breaks ties toward the longer axis. For example, x 0..100 at 40 and y 0..200 at 120 both
        // give 0.1, and y wins. Coordinates on or outside the region's bounds are skipped.
        auto consider = [&](int a, double c) {
            if (!(c > r.mn[a] && c < r.mx[a])) return;
            double extent = r.mx[a] - r.mn[a];
            double score = std::fabs(c - 0.5 * (r.mn[a] + r.mx[a])) / extent - extent * 1e-9;
            if (score < bestScore) {
                bestScore = score;
                axis = a;
                dist = c;
            }
        };
        // The planes of cutting panes are tried first. Box sides are only considered when no pane
        // cuts, so every pane plane ends up as a node.
        for (int i : cuts) consider(rects[size_t(i)].axis, rects[size_t(i)].r.mn[rects[size_t(i)].axis]);
        if (axis < 0) {
            for (int i : over)
                for (int a = 0; a < 3; ++a) {
                    consider(a, boxes[size_t(i)].r.mn[a]);
                    consider(a, boxes[size_t(i)].r.mx[a]);
                }
        }
        if (axis < 0) return MakeLeaf(r, kSolid, -1, bound); // cannot happen: something overlaps partially
        // The node is pushed before recursing, so its index is fixed. Its children are filled in
        // once both halves have been built.
        int index = int(nodes.size());
        nodes.push_back({axis, dist, {0, 0}, r});
        Region front = r, back = r;
        front.mn[axis] = dist;
        back.mx[axis] = dist;
        int frontBound[3][2], backBound[3][2];
        std::memcpy(frontBound, bound, sizeof frontBound);
        std::memcpy(backBound, bound, sizeof backBound);
        // This records the node as the maker of the front half's minimum side and the back half's
        // maximum side on this axis. AddRaw later uses it to hang a face on the node whose plane
        // it lies on.
        frontBound[axis][0] = index;
        backBound[axis][1] = index;
        // This marks where this subtree's solid pieces begin, so a collapse can replace them.
        size_t solidBefore = solidRegions.size();
        int f = BuildRegion(front, over, cuts, frontBound, level + 1);
        int b = BuildRegion(back, over, cuts, backBound, level + 1);
        if (f == Leaf(0) && b == Leaf(0)) {
            // Both halves solid: the node goes (it was the last one made).
            nodes.pop_back();
            // The pieces of both halves are replaced by the single box r, which keeps the box list
            // BuildHull grows shorter.
            solidRegions.resize(solidBefore);
            solidRegions.push_back(r);
            return Leaf(0);
        }
        nodes[size_t(index)].child[0] = f;
        nodes[size_t(index)].child[1] = b;
        return index;
    }
};

// One face before it becomes records: a rectangle on the plane axis = c,
// u and v being the next two axes in cyclic order.
struct RawFace {
    // This is the axis of the face's plane. The face lies at that axis = c.
    int axis;
    double c;
    bool looksPositive; // side 0: looks along +axis
    double u0, u1, v0, v1;
    // This is the node whose split plane made the leaf side this face lies on, taken from
    // KdLeaf::bound. It is -1 on the root's sides.
    int node;
    // This is the index into desc.textures and textureClass.
    int texture;
    // This is 0 for walls and panes, and kLiquidFlags for surfaces between different contents.
    int flags;
    TextureKindClass cls;
    int leafs[2]; // the non-solid leaves it bounds (-1 for none)
};

// A light entity read by Lights. Its intensity is also the distance at which it fades to nothing.
struct LightSource {
    double origin[3];
    double intensity;
    double colour[3];
    int style;
};

// Builds the level's records in its own BspRecords, then their lumps.
class Compiler : BspRecords {
public:
    // The description is only read. out and error belong to the caller and are written as the
    // stages go.
    Compiler(const LevelDescription& d, CompiledLevel& o, std::string& e) : desc(d), out(o), error(e) {}

    // The order is required, since each stage reads what the earlier ones made. For example,
    // BuildVisibility writes into the leaves from BuildFaceRecords, BuildModels needs the hull
    // from BuildHull, and CheckCapacities counts the entity text. The && stops at the first
    // failure.
    bool Run() {
        return CheckInput() && BuildTextures() && BuildTree() && BuildFaces() && BuildFaceRecords() && BuildLight() &&
               BuildVisibility() && BuildHull() && BuildModels() && BuildEntityText() && CheckCapacities() && Emit();
    }

private:
    const LevelDescription& desc;
    CompiledLevel& out;
    std::string& error;

    // This maps a texture name to its description index. With duplicate names, the later index
    // replaces the earlier one.
    std::map<std::string, int> textureIndex;
    // This runs parallel to desc.textures and gives each texture's kind class.
    std::vector<TextureKindClass> textureClass;
    // This is the level tree whose nodes and leaves are emitted as drawing nodes.
    KdTree tree;
    // This is the clipping tree built in BuildHull from the level tree's grown solid.
    KdTree hull;
    Region rootRegion{};
    std::vector<RawFace> raw;
    // These are pairs of touching non-solid leaves with the lower index first, and they drive
    // BuildVisibility.
    std::vector<std::pair<int, int>> portals;

    // These maps share planes, texture mappings, vertexes and edges between faces by exact key, so
    // equal doubles map to one record.
    std::map<std::pair<int, double>, int> planeIndex;
    std::map<std::tuple<int, int, int>, int> texInfoIndex;
    std::map<std::tuple<double, double, double>, int> vertexIndex;
    std::map<std::pair<int, int>, int> edgeIndex;
    std::vector<int> faceRaw; // face record -> raw face
    // This counts the light style slots used by all lit faces, and is checked against
    // kMaxLightmapRecords.
    int lightmapRecords = 0;
    std::vector<bool> leafSeesSky;

    // Fail returns false, so every stage can write return Fail(...) and stop Run.
    bool Fail(const std::string& message) {
        error = message;
        return false;
    }

    static std::string Num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    // Non-finite or too large coordinates are refused. flatAllowed lets a pane have min equal to
    // max on an axis, which is how its plane is given, while boxes need positive size on every
    // axis.
    bool CheckBox(const LevelVec& mn, const LevelVec& mx, const std::string& where, bool flatAllowed) {
        for (int k = 0; k < 3; ++k) {
            for (double v : {mn[k], mx[k]})
                if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
                    return Fail(where + ": coordinate " + Num(v) + " outside -32000 to 32000");
            if (mn[k] > mx[k] || (!flatAllowed && mn[k] == mx[k])) return Fail(where + ": min must be below max");
        }
        return true;
    }

    // Only brush entities carry boxes, so the others are not checked here.
    bool CheckInput() {
        if (desc.boxes.empty()) return Fail("the level has no open box");
        for (size_t i = 0; i < desc.boxes.size(); ++i)
            if (!CheckBox(desc.boxes[i].mins, desc.boxes[i].maxs, "box " + std::to_string(i), false)) return false;
        for (size_t i = 0; i < desc.panes.size(); ++i)
            if (!CheckBox(desc.panes[i].mins, desc.panes[i].maxs, "pane " + std::to_string(i), true)) return false;
        for (size_t i = 0; i < desc.entities.size(); ++i)
            if (desc.entities[i].brush &&
                !CheckBox(desc.entities[i].mins, desc.entities[i].maxs, "entity " + std::to_string(i), false))
                return false;
        if (desc.hullSize < 1 || desc.hullSize > 256) return Fail("the hull size must be 1 to 256");
        if (desc.ambient < 0 || desc.ambient > 255) return Fail("the ambient light must be 0 to 255");
        return true;
    }

    // BuildLevelTextures fills the texture file in out.kel. The checks below then make sure every
    // name used by a box or pane exists, so the textureIndex lookups in later stages never create
    // entries.
    bool BuildTextures() {
        if (!BuildLevelTextures(desc.textures, out.kel, error)) return false;
        for (size_t i = 0; i < desc.textures.size(); ++i) {
            textureIndex[desc.textures[i].name] = int(i);
            TextureKindClass cls;
            ClassifyTextureKind(desc.textures[i].kind, cls);
            textureClass.push_back(cls);
        }
        auto known = [&](const std::string& name, const std::string& where) {
            if (textureIndex.count(name)) return true;
            return Fail(where + ": unknown texture \"" + name + "\"");
        };
        for (size_t i = 0; i < desc.boxes.size(); ++i) {
            const LevelBox& b = desc.boxes[i];
            std::string where = "box " + std::to_string(i);
            // walls is checked only for boxes whose contents are not -1, since BoxTexture reads it
            // only for those.
            if (!known(b.texture, where) || !known(b.floor, where) || !known(b.ceiling, where) ||
                (b.contents != -1 && !known(b.walls, where)))
                return false;
            // A liquid box's texture is used for the surface between it and other contents, which
            // BuildFaces marks with kLiquidFlags.
            if (b.contents != -1 && textureClass[size_t(textureIndex[b.texture])] != TextureKindClass::Warped)
                return Fail(where + ": a liquid needs a warped texture");
        }
        for (size_t i = 0; i < desc.panes.size(); ++i) {
            if (!known(desc.panes[i].texture, "pane " + std::to_string(i))) return false;
            // Panes must be Lit because BuildLight only samples faces of that class.
            if (textureClass[size_t(textureIndex[desc.panes[i].texture])] != TextureKindClass::Lit)
                return Fail("pane " + std::to_string(i) + ": a pane needs a lit texture");
        }
        return true;
    }

    bool BuildTree() {
        std::vector<SourceBox> sources;
        for (int k = 0; k < 3; ++k) {
            // The root starts inverted, so the first box sets it. After the loop it encloses every
            // box plus kRootMargin on each side.
            rootRegion.mn[k] = 1e30;
            rootRegion.mx[k] = -1e30;
        }
        for (size_t i = 0; i < desc.boxes.size(); ++i) {
            const LevelBox& b = desc.boxes[i];
            // Open boxes (contents -1) get priority 1 and the others get 2. For example, in an
            // open room with a water box covering its lower part, the cells inside the water box
            // become water.
            SourceBox s = {{}, b.contents, b.contents == -1 ? 1 : 2, int(i)};
            for (int k = 0; k < 3; ++k) {
                s.r.mn[k] = b.mins[k];
                s.r.mx[k] = b.maxs[k];
                rootRegion.mn[k] = std::min(rootRegion.mn[k], b.mins[k] - kRootMargin);
                rootRegion.mx[k] = std::max(rootRegion.mx[k], b.maxs[k] + kRootMargin);
            }
            sources.push_back(s);
        }
        std::vector<SplitRect> splits;
        for (const LevelPane& p : desc.panes) {
            SplitRect s = {p.axis, {}};
            for (int k = 0; k < 3; ++k) {
                s.r.mn[k] = p.mins[k];
                s.r.mx[k] = p.maxs[k];
            }
            splits.push_back(s);
        }
        tree.Build(rootRegion, std::move(sources), std::move(splits));
        // A leaf ref at the root means every cell came out solid.
        if (tree.root < 0) return Fail("the level has no open space");
        // The depth is reported even when it is refused just below.
        out.treeDepth = tree.depth;
        if (tree.depth > kMaxTreeDepth)
            return Fail("the node tree is " + std::to_string(tree.depth) + " deep, the queries take at most " +
                        std::to_string(kMaxTreeDepth));
        return true;
    }

    // Boxes whose contents are not -1 use walls on all six sides. Open boxes use floor for a side
    // looking up (+z), ceiling for one looking down, and texture on the other sides.
    int BoxTexture(const KdLeaf& l, int axis, bool looksPositive) {
        const LevelBox& b = desc.boxes[size_t(l.tag)];
        if (b.contents != -1) return textureIndex[b.walls];
        if (axis == 2) return textureIndex[looksPositive ? b.floor : b.ceiling];
        return textureIndex[b.texture];
    }

    // A face on one side of the leaf looks into the leaf, so a minimum side looks along +axis. q
    // supplies the in-plane extent, which is the piece Query returned or its overlap with a pane.
    void AddRaw(int leaf, int axis, bool atMax, const Region& q, int texture, int flags, int other) {
        RawFace f = {};
        f.axis = axis;
        const KdLeaf& l = tree.leafs[size_t(leaf)];
        // The plane coordinate is taken from the leaf itself, not from q, because q was widened by
        // half a unit across the plane.
        f.c = atMax ? l.r.mx[axis] : l.r.mn[axis];
        f.looksPositive = !atMax;
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        f.u0 = q.mn[u];
        f.u1 = q.mx[u];
        f.v0 = q.mn[v];
        f.v1 = q.mx[v];
        f.node = l.bound[axis][atMax ? 1 : 0];
        f.texture = texture;
        f.flags = flags;
        f.cls = textureClass[size_t(texture)];
        f.leafs[0] = leaf;
        f.leafs[1] = other;
        raw.push_back(f);
    }

    // Each side of each non-solid leaf is probed with a slab half a unit thick just outside it,
    // which finds the touching leaves. Leaf 0 is skipped because it is the solid leaf. A boundary
    // between two open leaves is seen from both, so liquid surfaces and pane faces are made twice,
    // once looking into each leaf.
    bool BuildFaces() {
        for (size_t li = 1; li < tree.leafs.size(); ++li) {
            const KdLeaf& l = tree.leafs[li];
            for (int axis = 0; axis < 3; ++axis)
                for (int side = 0; side < 2; ++side) {
                    bool atMax = side == 1;
                    Region q = l.r;
                    double p = atMax ? l.r.mx[axis] : l.r.mn[axis];
                    // The slab lies outside the leaf: [p - 0.5, p] on a minimum side and [p, p +
                    // 0.5] on a maximum side.
                    q.mn[axis] = atMax ? p : p - 0.5;
                    q.mx[axis] = atMax ? p + 0.5 : p;
                    auto visit = [&](int n, const Region& piece) {
                        const KdLeaf& other = tree.leafs[size_t(n)];
                        if (other.contents == kSolid) {
                            // The wall looks into the leaf, so BoxTexture gets that facing. For a
                            // side with atMax false, !atMax is true, and on z that picks the
                            // floor.
                            AddRaw(int(li), axis, atMax, piece, BoxTexture(l, axis, !atMax), 0, -1);
                            return;
                        }
                        // The pair is recorded only from the lower-numbered leaf, so walking the
                        // other leaf's sides does not add it again.
                        if (n > int(li)) portals.push_back({int(li), n});
                        if (other.contents != l.contents) {
                            // The texture is taken from whichever side is not open. When both are
                            // liquids of different contents, this leaf's box supplies it.
                            int liquidTag = l.contents != -1 ? l.tag : other.tag;
                            AddRaw(int(li), axis, atMax, piece, textureIndex[desc.boxes[size_t(liquidTag)].texture],
                                   kLiquidFlags, n);
                            return;
                        }
                        for (const LevelPane& pane : desc.panes) {
                            // The comparison is exact. Pane planes are split planes, so leaf sides
                            // land exactly on them.
                            if (pane.axis != axis || pane.mins[axis] != p) continue;
                            Region r = piece;
                            bool overlap = true;
                            for (int k = 0; k < 3; ++k) {
                                if (k == axis) continue;
                                r.mn[k] = std::max(r.mn[k], pane.mins[k]);
                                r.mx[k] = std::min(r.mx[k], pane.maxs[k]);
                                // A pane that only touches the piece along an edge is not added.
                                if (r.mn[k] >= r.mx[k]) overlap = false;
                            }
                            if (overlap) AddRaw(int(li), axis, atMax, r, textureIndex[pane.texture], 0, n);
                        }
                    };
                    tree.Query(tree.root, q, visit);
                }
        }
        // A face hung on no node would have no node run to go in.
        for (const RawFace& f : raw)
            if (f.node < 0) return Fail("a face lies on the outer bounds of the level");
        SplitFaces();
        return true;
    }

    // Cuts every face at multiples of 256 along both in-plane axes, so that
    // its texture extents stay within 256 texels; floors and ceilings, seen
    // at a slant across a room, at multiples of 128, so that the far part of
    // a floor is a face of its own that takes a coarser mip level.
    void SplitFaces() {
        // Each face is cut along grid lines at multiples of the step, and every cell of the grid
        // becomes a face.
        std::vector<RawFace> split;
        for (const RawFace& f : raw) {
            const double step = f.axis == 2 ? kFloorFaceTexels : kMaxFaceTexels;
            // For example, a = -100, b = 300 and step 256 give cuts -100, 0, 256 and 300. Starting
            // strictly above a means a face already on a grid line gets no zero-width piece.
            auto cuts = [step](double a, double b) {
                std::vector<double> c = {a};
                for (double x = (std::floor(a / step) + 1) * step; x < b; x += step) c.push_back(x);
                c.push_back(b);
                return c;
            };
            std::vector<double> us = cuts(f.u0, f.u1), vs = cuts(f.v0, f.v1);
            for (size_t i = 0; i + 1 < us.size(); ++i)
                for (size_t j = 0; j + 1 < vs.size(); ++j) {
                    RawFace g = f;
                    g.u0 = us[i];
                    g.u1 = us[i + 1];
                    g.v0 = vs[j];
                    g.v1 = vs[j + 1];
                    split.push_back(g);
                }
        }
        // raw is replaced, so any index into it taken before this point would be stale. faceRaw
        // and BuildLight only index the split list.
        raw.swap(split);
    }

    // Both sides of a wall share one plane, and the face's side field says which way it looks. The
    // normal is the unit vector along axis, and the plane type is the axis.
    int Plane(int axis, double dist) {
        auto key = std::make_pair(axis, dist);
        auto it = planeIndex.find(key);
        if (it != planeIndex.end()) return it->second;
        BspPlane p = {{0, 0, 0}, float(dist), axis};
        p.normal[axis] = 1.0f;
        planes.push_back(p);
        planeIndex[key] = int(planes.size()) - 1;
        return int(planes.size()) - 1;
    }

    // There is one mapping for each texture, plane axis and flags. The offsets stay zero, so
    // texture coordinates are plain world coordinates, with signs picked by kAxes.
    int TexInfo(int texture, int axis, int flags) {
        auto key = std::make_tuple(texture, axis, flags);
        auto it = texInfoIndex.find(key);
        if (it != texInfoIndex.end()) return it->second;
        // Axes along the world by the normal's dominant axis.
        static const float kAxes[3][2][3] = {{{0, 1, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, -1, 0}}};
        BspTexInfo t = {};
        std::copy(kAxes[axis][0], kAxes[axis][0] + 3, t.s);
        std::copy(kAxes[axis][1], kAxes[axis][1] + 3, t.t);
        t.textureIndex = texture;
        t.flags = flags;
        texInfos.push_back(t);
        texInfoIndex[key] = int(texInfos.size()) - 1;
        return int(texInfos.size()) - 1;
    }

    // Corners shared by neighbouring faces become one vertex only when their doubles are exactly
    // equal. Vertexes are stored as floats.
    int Vertex(const double p[3]) {
        auto key = std::make_tuple(p[0], p[1], p[2]);
        auto it = vertexIndex.find(key);
        if (it != vertexIndex.end()) return it->second;
        vertexes.push_back({{float(p[0]), float(p[1]), float(p[2])}});
        vertexIndex[key] = int(vertexes.size()) - 1;
        return int(vertexes.size()) - 1;
    }

    // An edge walked backwards by a second face reuses the first face's record with a negated
    // index. Since -0 is 0, index 0 is filled with a dummy at 608 first, so every real edge can
    // carry a sign.
    int32_t Edge(int a, int b) {
        auto it = edgeIndex.find({a, b});
        if (it != edgeIndex.end()) return it->second;
        it = edgeIndex.find({b, a});
        if (it != edgeIndex.end()) return -it->second;
        edges.push_back({{uint16_t(a), uint16_t(b)}});
        edgeIndex[{a, b}] = int(edges.size()) - 1;
        return int32_t(edges.size()) - 1;
    }

    bool BuildFaceRecords() {
        // Faces in node order, so each node's faces are one run.
        std::vector<size_t> order(raw.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // stable_sort keeps the split order within a node while giving each node one unbroken run
        // of faces.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return raw[a].node < raw[b].node; });
        if (raw.size() > MAX_WORLD_FACES)
            return Fail("the level needs " + std::to_string(raw.size()) + " faces, the loader takes at most " +
                        std::to_string(MAX_WORLD_FACES));
        edges.push_back({{0, 0}}); // edge 0 is never walked
        std::vector<std::vector<int>> leafFaces(tree.leafs.size());
        // Drawing nodes mirror the kd nodes index for index, so the child refs copy as they are. A
        // leaf ref ~i equals -(i + 1), the negative leaf form of the node records.
        nodes.resize(tree.nodes.size());
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            const KdNode& n = tree.nodes[i];
            BspNode& b = nodes[i];
            b.planeIndex = Plane(n.axis, n.dist);
            b.children[0] = int16_t(n.child[0]);
            b.children[1] = int16_t(n.child[1]);
            for (int k = 0; k < 3; ++k) {
                // The bounds are rounded outward, so the integer box still encloses the region.
                b.mins[k] = int16_t(std::floor(n.r.mn[k]));
                b.maxs[k] = int16_t(std::ceil(n.r.mx[k]));
            }
            // The face run is filled in by the loop below.
            b.firstFace = 0;
            b.faceCount = 0;
        }
        for (size_t oi = 0; oi < order.size(); ++oi) {
            const RawFace& f = raw[order[oi]];
            int index = int(faces.size());
            BspNode& node = nodes[size_t(f.node)];
            // The faces come sorted by node, so the first face seen for a node starts its run.
            if (node.faceCount == 0) node.firstFace = uint16_t(index);
            ++node.faceCount;
            BspFace rec = {};
            rec.planeIndex = uint16_t(Plane(f.axis, f.c));
            rec.side = f.looksPositive ? 0 : 1;
            rec.texInfo = uint16_t(TexInfo(f.texture, f.axis, f.flags));
            rec.firstFaceEdge = int32_t(faceEdges.size());
            rec.edgeCount = 4;
            // Style 255 marks an unused slot and lightOffset -1 marks a face without light, until
            // BuildLight fills the lit faces.
            std::memset(rec.styles, 255, 4);
            rec.lightOffset = -1;
            // Clockwise as seen from the side the face looks to.
            int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
            double corners[4][2] = {{f.u0, f.v0}, {f.u0, f.v1}, {f.u1, f.v1}, {f.u1, f.v0}};
            // Swapping corners 1 and 3 reverses the order for a face looking along -axis, so each
            // face winds the same way when seen from its own side.
            if (!f.looksPositive) {
                std::swap(corners[1][0], corners[3][0]);
                std::swap(corners[1][1], corners[3][1]);
            }
            int ids[4];
            for (int k = 0; k < 4; ++k) {
                double p[3];
                p[f.axis] = f.c;
                p[u] = corners[k][0];
                p[v] = corners[k][1];
                ids[k] = Vertex(p);
            }
            // Edge records hold vertex ids as uint16_t, so the check comes before any edge is made
            // from these ids.
            if (vertexes.size() > 65535) return Fail("the level needs more than 65535 vertexes");
            // The four edges join consecutive corners, and k = 3 wraps back to corner 0.
            for (int k = 0; k < 4; ++k) faceEdges.push_back(Edge(ids[k], ids[(k + 1) % 4]));
            faces.push_back(rec);
            faceRaw.push_back(int(order[oi]));
            // leafs[0] is always the leaf that owns the face. leafs[1] is -1 for walls, so the > 0
            // test keeps only real open leaves.
            for (int l : f.leafs)
                if (l > 0) leafFaces[size_t(l)].push_back(index);
        }
        // Leaf records mirror the kd leaves index for index. Leaf 0 is the solid leaf and lists no
        // faces.
        leafs.resize(tree.leafs.size());
        for (size_t i = 0; i < tree.leafs.size(); ++i) {
            const KdLeaf& l = tree.leafs[i];
            BspLeaf& b = leafs[i];
            b = {};
            b.contents = l.contents;
            for (int k = 0; k < 3; ++k) {
                b.mins[k] = int16_t(std::floor(l.r.mn[k]));
                b.maxs[k] = int16_t(std::ceil(l.r.mx[k]));
            }
            // The first face id must fit in uint16_t, so the running total is checked before each
            // leaf's start is stored.
            if (faceIds.size() > 65535) return Fail("the level needs more than 65535 face ids");
            b.firstFaceId = uint16_t(faceIds.size());
            b.faceIdCount = uint16_t(leafFaces[i].size());
            for (int f : leafFaces[i]) faceIds.push_back(uint16_t(f));
        }
        return true;
    }

    // Every entity whose classname starts with "light" is read as a light. Unset keys keep the
    // defaults: intensity 300, white colour and style 0. On a bad light, ok is set false through
    // Fail and nothing is returned.
    std::vector<LightSource> Lights(bool& ok) {
        std::vector<LightSource> lights;
        ok = true;
        for (size_t i = 0; i < desc.entities.size(); ++i) {
            const LevelEntity& e = desc.entities[i];
            const std::string* cls = e.Find("classname");
            // compare on the first five characters also fails for a class name shorter than
            // "light".
            if (!cls || cls->compare(0, 5, "light") != 0) continue;
            LightSource s = {{0, 0, 0}, 300, {1, 1, 1}, 0};
            const std::string where = "entity " + std::to_string(i);
            const std::string* origin = e.Find("origin");
            if (!origin || LeadingNumbers(*origin, s.origin, 3) != 3) {
                ok = Fail(where + ": a light needs an origin");
                return {};
            }
            if (const std::string* v = e.Find("light")) {
                // The intensity is reset first, so a "light" value holding no number gives 0, not
                // the default 300.
                s.intensity = 0;
                LeadingNumbers(*v, &s.intensity, 1);
            }
            // "_color" overwrites only as many channels as it holds numbers for. The remaining
            // channels stay 1.
            if (const std::string* v = e.Find("_color")) LeadingNumbers(*v, s.colour, 3);
            for (double v : {s.origin[0], s.origin[1], s.origin[2], s.intensity, s.colour[0], s.colour[1], s.colour[2]})
                if (!std::isfinite(v)) {
                    ok = Fail(where + ": a light's origin, \"light\" and \"_color\" must be finite numbers");
                    return {};
                }
            if (const std::string* v = e.Find("style")) {
                // Text that is not a number reads as 0. A value out of range becomes -1, so the
                // check below refuses it.
                const long style = std::strtol(v->c_str(), nullptr, 10);
                s.style = style < 0 || style > 127 ? -1 : int(style);
            }
            if (s.style < 0 || s.style > 127) {
                ok = Fail(where + ": a light style must be 0 to 127");
                return {};
            }
            lights.push_back(s);
        }
        return lights;
    }

    // The world arrays as the loader would fill them, so that its own
    // extent code gives the extents the light maps are sized by.
    void InstallForExtents() {
        // BuildLight has already checked the counts against the array capacities before this is
        // called, so the copies stay within the global arrays.
        std::copy(faces.begin(), faces.end(), gWorldFaces);
        gWorldFaceCount = int32_t(faces.size());
        std::copy(texInfos.begin(), texInfos.end(), gWorldTextures);
        gWorldTextureCount = int32_t(texInfos.size());
        std::copy(vertexes.begin(), vertexes.end(), gWorldVertexes);
        gWorldVertexCount = int32_t(vertexes.size());
        std::copy(edges.begin(), edges.end(), gWorldEdges);
        gWorldEdgeCount = int32_t(edges.size());
        std::copy(faceEdges.begin(), faceEdges.end(), gWorldFaceEdges);
        gWorldFaceEdgeCount = int32_t(faceEdges.size());
        // This fills gFaceExtents by face record index, and BuildLight reads it for face i.
        BspWorld::ComputeAllFaceExtents();
    }

    // Each lit face gets a grid of samples 16 texels apart, with every sample one unit off the
    // face on the side it looks to. Each light adds (intensity - distance) scaled by how squarely
    // it faces the sample, unless solid blocks the way. Style 0 holds the ambient, a face has at
    // most four styles, and each style is stored as three channel planes of bytes.
    bool BuildLight() {
        bool ok;
        std::vector<LightSource> lights = Lights(ok);
        if (!ok) return false;
        // Some count already exceeds its array, so CheckCapacities fails with its message. This
        // also keeps InstallForExtents from writing past the global arrays.
        if (texInfos.size() > MAX_WORLD_TEXTURES || vertexes.size() > MAX_WORLD_VERTEXES ||
            edges.size() > MAX_WORLD_EDGES || faceEdges.size() > MAX_WORLD_FACE_EDGES)
            return CheckCapacities();
        InstallForExtents();
        for (size_t i = 0; i < faces.size(); ++i) {
            const RawFace& f = raw[size_t(faceRaw[i])];
            // Other faces keep lightOffset -1 and use no light data.
            if (f.cls != TextureKindClass::Lit) continue;
            const FaceExtents& e = gFaceExtents[i];
            if (e.extents[0] > kMaxFaceTexels || e.extents[1] > kMaxFaceTexels)
                return Fail("a lit face spans more than 256 texels");
            // One sample per 16 texels plus the far edge. For example, an extent of 256 gives 17
            // samples and an extent of 100 gives 7.
            int w = (e.extents[0] >> 4) + 1, h = (e.extents[1] >> 4) + 1;
            std::vector<std::array<double, 3>> points;
            const BspTexInfo& t = texInfos[faces[i].texInfo];
            int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
            for (int j = 0; j < h; ++j)
                for (int k = 0; k < w; ++k) {
                    double s = e.textureMins[0] + 16.0 * k, tt = e.textureMins[1] + 16.0 * j;
                    std::array<double, 3> p{};
                    p[f.axis] = f.c + (f.looksPositive ? 1.0 : -1.0);
                    // s and t each read one in-plane axis with a sign.
                    for (int a : {u, v}) {
                        // Each mapping axis is ±1 on one in-plane axis, so dividing recovers the
                        // world coordinate. On a floor (axis 2), x = s and y = -t.
                        if (t.s[a] != 0) p[a] = s / t.s[a];
                        if (t.t[a] != 0) p[a] = tt / t.t[a];
                    }
                    // Grid points past the face's edge are pulled half a unit inside, so the
                    // sample still lies over this face.
                    p[u] = std::clamp(p[u], f.u0 + 0.5, f.u1 - 0.5);
                    p[v] = std::clamp(p[v], f.v0 + 0.5, f.v1 - 0.5);
                    points.push_back(p);
                }
            // Per style, the light of every sample; style 0 holds the ambient floor.
            std::map<int, std::vector<std::array<double, 3>>> styles;
            // Style 0 always exists and starts at the ambient level.
            styles[0].assign(points.size(), {double(desc.ambient), double(desc.ambient), double(desc.ambient)});
            for (const LightSource& l : lights) {
                std::vector<std::array<double, 3>> add(points.size(), {0, 0, 0});
                bool reaches = false;
                for (size_t k = 0; k < points.size(); ++k) {
                    double d[3], dist = 0;
                    for (int a = 0; a < 3; ++a) {
                        d[a] = l.origin[a] - points[k][a];
                        dist += d[a] * d[a];
                    }
                    dist = std::sqrt(dist);
                    // This is the cosine between the face's facing direction and the direction to
                    // the light. Lights behind the face give zero or less and are skipped.
                    double facing = (f.looksPositive ? d[f.axis] : -d[f.axis]) / std::max(dist, 1e-6);
                    // For example, an intensity of 300 at distance 100 gives 200 when facing
                    // squarely and 150 at a cosine of 0.5.
                    double value = (l.intensity - dist) * (0.5 + 0.5 * facing);
                    if (facing <= 0 || value <= 0) continue;
                    // The segment runs from the sample to the light's origin. Any solid leaf on
                    // the way blocks the light.
                    if (tree.SegmentHitsSolid(tree.root, points[k].data(), l.origin)) continue;
                    for (int c = 0; c < 3; ++c) add[k][c] = value * l.colour[c];
                    reaches = true;
                }
                // A light that reaches no sample takes no style slot.
                if (!reaches) continue;
                if (!styles.count(l.style)) {
                    // A fifth style is dropped, and that light's contribution is lost on this
                    // face.
                    if (styles.size() == 4) continue;
                    styles[l.style].assign(points.size(), {0, 0, 0});
                }
                for (size_t k = 0; k < points.size(); ++k)
                    for (int c = 0; c < 3; ++c) styles[l.style][k][c] += add[k][c];
            }
            BspFace& rec = faces[i];
            rec.lightOffset = int32_t(light.size());
            int slot = 0;
            // The map is ordered by style, so style 0 always fills slot 0. Each style writes all
            // its red bytes, then its green, then its blue.
            for (const auto& [style, values] : styles) {
                rec.styles[slot++] = uint8_t(style);
                for (int c = 0; c < 3; ++c)
                    for (const auto& sample : values) light.push_back(char(LightByte(sample[c])));
            }
            // The count goes into CheckCapacities as light map records.
            lightmapRecords += slot;
        }
        return true;
    }

    // Rows from the portal graph: every leaf sees all the leaves it is
    // connected with (conservative), leaf 0 sees everything.
    bool BuildVisibility() {
        size_t count = tree.leafs.size();
        // The open leaves are grouped into components linked by portals with an iterative
        // depth-first walk. Leaf 0 gets no component.
        std::vector<int> component(count, -1);
        std::vector<std::vector<int>> links(count);
        for (auto [a, b] : portals) {
            links[size_t(a)].push_back(b);
            links[size_t(b)].push_back(a);
        }
        int components = 0;
        for (size_t i = 1; i < count; ++i) {
            if (component[i] >= 0) continue;
            std::vector<int> stack = {int(i)};
            component[i] = components;
            while (!stack.empty()) {
                int l = stack.back();
                stack.pop_back();
                for (int n : links[size_t(l)])
                    if (component[size_t(n)] < 0) {
                        component[size_t(n)] = components;
                        stack.push_back(n);
                    }
            }
            ++components;
        }
        std::map<std::string, int32_t> rowOffset;
        // The row holds one bit per leaf from 1 on, with leaf j at bit j - 1. For example, 10
        // leaves in all give 9 bits in 2 bytes.
        size_t rowBytes = (count - 1 + 7) / 8;
        for (size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> row(rowBytes, 0);
            for (size_t j = 1; j < count; ++j)
                if (i == 0 || component[j] == component[i]) row[(j - 1) >> 3] |= uint8_t(1 << ((j - 1) & 7));
            std::string packed;
            // Nonzero bytes are copied as they are, and each run of zero bytes becomes a 0
            // followed by the run length, at most 255 per pair. For example, bytes 0 0 0 5 pack to
            // 0 3 5.
            for (size_t k = 0; k < row.size();) {
                if (row[k] != 0) {
                    packed.push_back(char(row[k++]));
                    continue;
                }
                int run = 0;
                while (k < row.size() && row[k] == 0 && run < 255) {
                    ++run;
                    ++k;
                }
                packed.push_back(0);
                packed.push_back(char(run));
            }
            // This case arises only when there is no open leaf to give the row a byte.
            if (packed.empty()) packed.push_back(0), packed.push_back(0);
            // Leaves of the same component pack to identical rows, so each distinct row is stored
            // once and shared by offset.
            auto it = rowOffset.find(packed);
            int32_t offset;
            if (it != rowOffset.end()) {
                offset = it->second;
            } else {
                offset = int32_t(visibility[0].size());
                visibility[0] += packed;
                rowOffset[packed] = offset;
            }
            // Both offsets point at the same row, since Emit copies one visibility set into both
            // lumps.
            leafs[i].visOffsets[0] = leafs[i].visOffsets[1] = offset;
        }
        BuildAmbient();
        return true;
    }

    // This is the gap between two boxes, and it is 0 when they overlap or touch. For example,
    // boxes 30 apart on x and 40 apart on y are 50 apart.
    static double RegionDistance(const Region& a, const Region& b) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            double gap = std::max({0.0, a.mn[k] - b.mx[k], b.mn[k] - a.mx[k]});
            sum += gap * gap;
        }
        return std::sqrt(sum);
    }

    // Ambient bytes: water, sky, slime and lava close to the leaf.
    void BuildAmbient() {
        // A leaf counts as seeing sky when it owns a face with a sky texture.
        std::vector<bool> sky(tree.leafs.size(), false);
        for (const RawFace& f : raw)
            if (f.cls == TextureKindClass::Sky) sky[size_t(f.leafs[0])] = true;
        // Every pair of open leaves is compared, including a leaf with itself. Contents -3, -4 and
        // -5 feed channels 0, 2 and 3, and sky leaves feed channel 1. Each channel keeps the
        // loudest source. The level is 160 minus half the distance, so it reaches 0 at 320. For
        // example, a leaf 100 away gives 110.
        for (size_t i = 1; i < tree.leafs.size(); ++i)
            for (size_t j = 1; j < tree.leafs.size(); ++j) {
                int channel = -1;
                int c = tree.leafs[j].contents;
                if (c == -3) channel = 0;
                if (c == -4) channel = 2;
                if (c == -5) channel = 3;
                for (int pass = 0; pass < 2; ++pass) {
                    int ch = pass == 0 ? channel : (sky[j] ? 1 : -1);
                    if (ch < 0) continue;
                    double d = RegionDistance(tree.leafs[i].r, tree.leafs[j].r);
                    double level = std::clamp(160.0 - d * 0.5, 0.0, 160.0);
                    leafs[i].ambientLevels[ch] = std::max(leafs[i].ambientLevels[ch], uint8_t(level));
                }
            }
    }

    // The hull's nodes are appended after any clip nodes already present, with their indices
    // shifted by base. A leaf child is replaced by that leaf's contents value, so clip nodes point
    // at contents directly. The result is the root clip node, or the contents of a tree that is a
    // single leaf.
    int AddClipTree(const KdTree& t) {
        int base = int(clipNodes.size());
        for (const KdNode& n : t.nodes) {
            BspClipNode c = {Plane(n.axis, n.dist), {0, 0}};
            for (int k = 0; k < 2; ++k)
                c.children[k] = int16_t(n.child[k] >= 0 ? n.child[k] + base : t.leafs[size_t(~n.child[k])].contents);
            clipNodes.push_back(c);
        }
        return t.root >= 0 ? base + t.root : t.leafs[size_t(~t.root)].contents;
    }

    // Hull 0: the solid grown by the hull size in every direction, as one
    // union, so openings between rooms stay open where they are wide enough.
    bool BuildHull() {
        // Solid is grown by the hull size on every side, so an opening narrower than twice that
        // closes. For example, with a size of 16, a 64-wide doorway shrinks to 32 and a 32-wide
        // one shuts.
        double grow = desc.hullSize;
        std::vector<SourceBox> sources;
        for (const Region& s : tree.solidRegions) {
            SourceBox b = {s, kSolid, 2, -1};
            for (int k = 0; k < 3; ++k) {
                // Growing is clamped to the root region, which keeps every hull box inside the
                // tree's root.
                b.r.mn[k] = std::max(rootRegion.mn[k], s.mn[k] - grow);
                b.r.mx[k] = std::min(rootRegion.mx[k], s.mx[k] + grow);
            }
            sources.push_back(b);
        }
        // The open leaves of the level tree are sources at priority 1, so grown solid at priority
        // 2 overrides them. Any area outside these leaves that was not grown into stays solid.
        for (size_t i = 1; i < tree.leafs.size(); ++i)
            sources.push_back({tree.leafs[i].r, tree.leafs[i].contents, 1, int(i)});
        hull.Build(rootRegion, std::move(sources), {});
        return true;
    }

    // A box as six clip nodes: inside every plane is solid, outside empty.
    int AddBoxClip(const LevelVec& mn, const LevelVec& mx) {
        // Each node tests one face of the box and passes on to the next test only if the point is
        // inside. A point outside any of the six planes reaches -1. A point passing all six
        // reaches kSolid. A point exactly on a maximum plane goes to child[0] and so counts as
        // outside.
        int first = int(clipNodes.size());
        for (int k = 0; k < 6; ++k) {
            int axis = k / 2;
            bool minSide = k % 2 == 0;
            int next = k == 5 ? kSolid : first + k + 1;
            BspClipNode c = {Plane(axis, minSide ? mn[size_t(axis)] : mx[size_t(axis)]), {0, 0}};
            c.children[0] = int16_t(minSide ? next : -1);
            c.children[1] = int16_t(minSide ? -1 : next);
            clipNodes.push_back(c);
        }
        return first;
    }

    bool BuildModels() {
        // Some count already exceeds its limit, so CheckCapacities fails with its message.
        if (tree.nodes.size() > MAX_WORLD_NODES || hull.nodes.size() > MAX_WORLD_CLIPNODES) return CheckCapacities();
        int hullRoot = AddClipTree(hull);
        BspModel world = {};
        for (int k = 0; k < 3; ++k) {
            world.mins[k] = float(rootRegion.mn[k]);
            world.maxs[k] = float(rootRegion.mx[k]);
        }
        world.headNodes[0] = tree.root;
        // All three clipping hulls share the one hull built from desc.hullSize.
        world.headNodes[1] = world.headNodes[2] = world.headNodes[3] = hullRoot;
        // Leaf 0 is the solid leaf and is not counted as a visible leaf.
        world.visLeafCount = int32_t(leafs.size()) - 1;
        world.faceCount = int32_t(faces.size());
        models.push_back(world);
        // Brush entities take model numbers from 1 in description order, matching the "*n" keys
        // BuildEntityText gives them.
        for (const LevelEntity& e : desc.entities) {
            if (!e.brush) continue;
            BspModel m = {};
            for (int k = 0; k < 3; ++k) {
                m.mins[k] = float(e.mins[size_t(k)]);
                m.maxs[k] = float(e.maxs[size_t(k)]);
            }
            m.headNodes[0] = -1; // never drawn
            // Each box gets its own chain of six clip nodes.
            m.headNodes[1] = m.headNodes[2] = m.headNodes[3] = AddBoxClip(e.mins, e.maxs);
            models.push_back(m);
        }
        return true;
    }

    // Keys and values are written inside double quotes on one line each, so anything that would
    // break that layout is refused.
    bool CheckToken(const std::string& text, const std::string& where) {
        if (text.size() > kMaxToken)
            return Fail(where + ": \"" + text.substr(0, 20) + "...\" is longer than 199 characters");
        if (text.find('"') != std::string::npos) return Fail(where + ": \"" + text + "\" holds a double quote");
        if (!text.empty() && text[0] == '}') return Fail(where + ": \"" + text + "\" starts with }");
        if (text.find('\n') != std::string::npos) return Fail(where + ": a key or value holds a line break");
        return true;
    }

    // Each entity is a brace block holding one quoted key and value per line. On failure, the text
    // already appended stays, but Run stops anyway.
    bool AppendEntity(const LevelKeys& keys, const std::string& where) {
        entities += "{\n";
        for (const auto& [key, value] : keys) {
            if (key.empty()) return Fail(where + ": an empty key");
            if (!CheckToken(key, where) || !CheckToken(value, where)) return false;
            entities += "\"" + key + "\" \"" + value + "\"\n";
        }
        entities += "}\n";
        return true;
    }

    bool BuildEntityText() {
        // worldspawn always leads with its classname, and the description's own classname key is
        // dropped.
        LevelKeys world = {{"classname", "worldspawn"}};
        bool hasSky = false;
        for (const auto& kv : desc.worldspawn) {
            if (kv.first == "classname") continue;
            if (kv.first == "sky") hasSky = true;
            world.push_back(kv);
        }
        // When no sky key is given, the first texture of kind "sky" is named.
        if (!hasSky)
            for (const LevelTexture& t : desc.textures)
                if (t.kind == "sky") {
                    world.push_back({"sky", t.name});
                    break;
                }
        world.push_back({"_hull", std::to_string(desc.hullSize)});
        if (!AppendEntity(world, "worldspawn")) return false;
        int starts = 0, model = 1;
        for (size_t i = 0; i < desc.entities.size(); ++i) {
            const LevelEntity& e = desc.entities[i];
            std::string where = "entity " + std::to_string(i);
            const std::string* cls = e.Find("classname");
            if (!cls || cls->empty()) return Fail(where + " has no class name");
            if (*cls == "worldspawn") return Fail(where + ": the worldspawn keys go in \"worldspawn\"");
            LevelKeys keys = e.keys;
            // Exactly one player start is allowed, and it must give an origin of three finite
            // numbers and an angle of one.
            if (*cls == "info_player_start") {
                ++starts;
                if (!e.Find("origin") || !e.Find("angle"))
                    return Fail(where + ": the player start needs an origin and an angle");
                if (!FiniteNumbers(*e.Find("origin"), 3) || !FiniteNumbers(*e.Find("angle"), 1))
                    return Fail(where + ": the player start's origin and angle must be finite numbers");
            }
            // Brush entities get "*1", "*2" and so on in the same order BuildModels appends their
            // models.
            if (e.brush) keys.push_back({"model", "*" + std::to_string(model++)});
            if (!AppendEntity(keys, where)) return false;
        }
        if (starts != 1) return Fail("the level needs exactly one info_player_start, it has " + std::to_string(starts));
        // The + 1 counts the terminating zero byte pushed just below.
        if (entities.size() + 1 > MAX_ENTITY_TEXT)
            return Fail("the entity text needs " + std::to_string(entities.size() + 1) +
                        " bytes, the loader takes at most " + std::to_string(MAX_ENTITY_TEXT));
        entities.push_back('\0');
        return true;
    }

    // Besides being the last check, this is called early from BuildLight and BuildModels, where
    // some count already exceeds its limit. Taking the maximum of the kd-tree and record counts
    // catches the nodes and hull nodes before the records exist.
    bool CheckCapacities() {
        const struct {
            const char* name;
            size_t count;
            size_t capacity;
        } rows[] = {
                {"planes", planes.size(), MAX_WORLD_PLANES},
                {"vertexes", vertexes.size(), MAX_WORLD_VERTEXES},
                {"visibility bytes", visibility[0].size(), MAX_WORLD_PVS_DATA},
                {"nodes", std::max(nodes.size(), tree.nodes.size()), MAX_WORLD_NODES},
                {"texture mappings", texInfos.size(), MAX_WORLD_TEXTURES},
                {"faces", faces.size(), MAX_WORLD_FACES},
                {"light data bytes", light.size(), MAX_WORLD_LIGHT_DATA},
                {"clip nodes", std::max(clipNodes.size(), hull.nodes.size()), MAX_WORLD_CLIPNODES},
                {"leafs", leafs.size(), MAX_WORLD_LEAFS},
                {"face ids", faceIds.size(), MAX_WORLD_FACE_IDS},
                {"edges", edges.size(), MAX_WORLD_EDGES},
                {"face edges", faceEdges.size(), MAX_WORLD_FACE_EDGES},
                {"models", models.size(), MAX_WORLD_MODELS},
                {"light map records", size_t(lightmapRecords), size_t(kMaxLightmapRecords)},
        };
        std::ostringstream counts;
        for (const auto& r : rows) {
            if (r.count > r.capacity)
                return Fail("the level needs " + std::to_string(r.count) + " " + r.name +
                            ", the loader takes at most " + std::to_string(r.capacity));
            // Each row's count is listed for the caller in out.counts.
            counts << r.name << ": " << r.count << "\n";
        }
        counts << "entity text bytes: " << entities.size() << "\n";
        out.counts = counts.str();
        return true;
    }

    bool Emit() {
        // Both visibility lumps hold the one set the compiler makes.
        visibility[1] = visibility[0];
        // Compiler derives from BspRecords, so every record vector filled by the stages becomes a
        // lump.
        out.lumps = LumpsOf(*this);
        out.version = desc.scrambled ? BSP_VERSION_SCRAMBLED : 29;
        return true;
    }
};

// The loader's room for the texture file's name, its terminator included.
constexpr size_t kKelNameRoom = 100;

// The level names the texture file it is written with (its worldspawn
// "kel", which the loader looks for), whatever the description says; a
// name the loader cannot hold is refused.
bool NameTextureFile(const std::string& kelPath, LevelKeys& worldspawn, std::string& error) {
    // The name is the text after the last '/'. For example, "maps/e1.kel" gives "e1.kel".
    const size_t slash = kelPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? kelPath : kelPath.substr(slash + 1);
    // The name needs room for its terminating zero, so a name of 100 characters or more is
    // refused.
    if (name.empty() || name.size() >= kKelNameRoom) {
        error = "the texture file's name \"" + name + "\" needs 1 to " + std::to_string(kKelNameRoom - 1) +
                " characters";
        return false;
    }
    // An existing "kel" key is overwritten. Otherwise one is appended.
    for (auto& [key, value] : worldspawn)
        if (key == "kel") {
            value = name;
            return true;
        }
    worldspawn.push_back({"kel", name});
    return true;
}

} // namespace

bool CompileLevel(const LevelDescription& description, CompiledLevel& out, std::string& error) {
    // out and error are reset first, so whatever they hold afterwards comes from this run only.
    out = CompiledLevel();
    error.clear();
    Compiler compiler(description, out, error);
    return compiler.Run();
}

// The steps are: parse, name the texture file, compile, then write the BSP file and the texture
// file in that order. If the second write fails, the BSP file is already on disk. counts may be
// null, and key is passed to WriteBspFile.
bool CompileLevelFiles(const std::string& descriptionText, const std::string& bspPath, const std::string& kelPath,
                       const std::string& key, std::string& error, std::string* counts) {
    LevelDescription description;
    if (!ParseLevelDescription(descriptionText, description, error)) return false;
    if (!NameTextureFile(kelPath, description.worldspawn, error)) return false;
    CompiledLevel level;
    if (!CompileLevel(description, level, error)) return false;
    if (counts) *counts = level.counts;
    if (!WriteBspFile(bspPath, level.lumps, level.version, key)) {
        error = "cannot write " + bspPath;
        return false;
    }
    if (!WriteKelFile(kelPath, level.kel)) {
        error = "cannot write " + kelPath;
        return false;
    }
    return true;
}
