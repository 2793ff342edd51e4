/*
 * Hands the world faces a view can see to that view's renderer, farthest first. WalkVisibleFaces
 * sets the shared globals (the walk view, the accept mask and the next surface key) and runs one
 * or two rounds, each of which walks model 0 through WalkBspModel. That step fills the view's leaf
 * and node bits from the camera leaf's compressed row, or restores the saved node bits when
 * nothing changed. It then marks every face of the visible leaves inside the frustum and walks the
 * nodes back to front, emitting the marked faces on the camera's side. The stacks and globals are
 * file-wide, so only one walk can run at a time.
 */
#include "render/VisibleFaceWalk.h"

#include <cstring>

#include "core/Profiler.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"

// Set by WalkVisibleFaces before anything else; every helper reads the view's bit arrays, frustum
// and renderer through it.
View* gWalkView = nullptr;
// Reset to 6 at the start of each round; EmitFace passes it and then adds one, so the faces handed
// out in a round get consecutive keys.
int32_t gDrawnFaceCount = 6;
// Bit 1 lets opaque faces through and bit 2 see-through ones, as the renderer's AddFace tests
// them; 3 takes both.
int32_t gAcceptMask = 3;

namespace {

// The node tree has no cycles, so no path from the head is longer than the
// node count: these stacks replace recursion that a long chain of nodes
// would take past the call stack.
constexpr int32_t kStackSize = int32_t(MAX_WORLD_NODES) + 1;

// One node whose subtree MarkVisibleAncestors is still resolving; anyVisible collects whether any
// leaf below it is visible.
struct AncestorFrame {
    int32_t node;
    int32_t stage; // next child to look at, 2 when both are done
    bool anyVisible;
};
AncestorFrame sAncestorStack[kStackSize];
int32_t sNodeStack[kStackSize];
struct WalkFrame {
    int32_t node;
    int32_t side;
};
// Each frame is a node on the current path together with the side the camera is on; it waits here
// while its far side is walked.
WalkFrame sWalkStack[kStackSize];

// Each leaf carries two row offsets; a nonzero gVisibilitySet picks the second.
int32_t VisibilityOffset(int32_t leaf) { return gWorldLeafs[leaf].visOffsets[gVisibilitySet != 0 ? 1 : 0]; }

// The box is laid out as the three mins followed by the three maxs, the form BoxInFrustum takes.
void NodeBox(const BspNode& node, int16_t box[6]) {
    std::memcpy(box, node.mins, 3 * sizeof(int16_t));
    std::memcpy(box + 3, node.maxs, 3 * sizeof(int16_t));
}

void LeafBox(const BspLeaf& leaf, int16_t box[6]) {
    std::memcpy(box, leaf.mins, 3 * sizeof(int16_t));
    std::memcpy(box + 3, leaf.maxs, 3 * sizeof(int16_t));
}

// Leaf indices below 0 or past the view's bit array count as not visible, so no bit outside the
// array is read.
bool LeafVisible(int32_t leaf) { return leaf >= 0 && leaf < kViewLeafBits && TestBit(gWalkView->visibleLeafs, leaf); }

// Sets every bit, including those past the level's leaf and node counts, so each node and leaf
// passes the later tests.
void MarkEverythingVisible() {
    std::memset(gWalkView->visibleLeafs, 0xff, sizeof gWalkView->visibleLeafs);
    std::memset(gWalkView->visibleNodes, 0xff, sizeof gWalkView->visibleNodes);
}

// One pass of the faces to the renderer; keys start at 6 in each.
void WalkRound(Renderer* r, int32_t acceptMask, int32_t sky) {
    gAcceptMask = acceptMask;
    gDrawnFaceCount = 6;
    // In the split case the sky is enabled only for the second round, after the opaque faces have
    // gone out.
    r->SetSkyEnabled(sky);
    r->BeginWorld(0);
    WalkBspModel(0);
    r->DrawFaces();
}

} // namespace

void WalkVisibleFaces(View* view) {
    gWalkView = view;
    Renderer* r = view->renderer;
    // Translucency is on only under the first visibility set.
    r->SetTranslucency(gVisibilitySet == 0 ? 1 : 0);
    gAcceptMask = 3;
    gDrawnFaceCount = 6;
    r->SetCamera(view);
    // Two rounds, opaque faces (mask 1) and then see-through ones (mask 2), each with keys
    // starting again at 6; otherwise a single round takes both.
    if (r->DrawsSeeThroughApart()) {
        // The sky goes behind the opaque faces and under the see-through ones.
        WalkRound(r, 1, 0);
        WalkRound(r, 2, 1);
    } else {
        WalkRound(r, 3, 0);
    }
    r->EndWorld();
}

void WalkBspModel(int32_t model) {
    ProfilerSection section(PR_bsp_render_model);
    // Nothing is walked for a model index past the count or for a level without nodes.
    if (gWorldModelCount <= model || gWorldNodeCount <= 0) return;
    View* view = gWalkView;
    int32_t head = gWorldModels[model].headNodes[0];
    float camera[3] = {view->position.x, view->position.y, view->position.z};
    int32_t leaf = BspWorld::PointInLeaf(camera, model, head);

    // The leaf bits are still in the view from the last computation. Only the node bits are
    // restored, because MarkFrustumFaces clears the bits of nodes outside the frustum.
    if (gVisibilityChanged == 0 && leaf == view->lastLeaf) {
        std::memcpy(view->visibleNodes, view->savedVisibleNodes, sizeof view->visibleNodes);
    } else {
        // The bits are cleared first because decompression only sets bits, and
        // MarkVisibleAncestors then sets the bit of each node above a visible leaf.
        if (HasVisibilityData(leaf)) {
            std::memset(view->visibleLeafs, 0, sizeof view->visibleLeafs);
            std::memset(view->visibleNodes, 0, sizeof view->visibleNodes);
            DecompressLeafVisibility(leaf);
            MarkVisibleAncestors(head);
        } else {
            MarkEverythingVisible();
        }
        // The result is saved before the frustum culling changes it, so the next frame in the same
        // leaf can start from it.
        view->lastLeaf = leaf;
        std::memcpy(view->savedVisibleNodes, view->visibleNodes, sizeof view->visibleNodes);
        gVisibilityChanged = 0;
    }
    MarkFrustumFaces(head);
    WalkNodesBackToFront(head);
}

int32_t HasVisibilityData(int32_t leaf) {
    // Zero when the level has no visibility data or the leaf index is out of range.
    if (gWorldPvsDataSize <= 0 || leaf < 0 || leaf >= gWorldLeafCount) return 0;
    // A leaf without a row, or with one that starts outside the data, sees
    // everything.
    int32_t offset = VisibilityOffset(leaf);
    return offset >= 0 && offset < gWorldPvsDataSize ? 1 : 0;
}

void DecompressLeafVisibility(int32_t leaf) {
    int32_t offset = VisibilityOffset(leaf);
    // Leaves past the view's bit array are never marked.
    int32_t leafCount = gWorldLeafCount < kViewLeafBits ? gWorldLeafCount : kViewLeafBits;
    // A level with one leaf has nothing to decompress, since a row starts at leaf 1.
    if (leafCount <= 1 || offset < 0 || offset >= gWorldPvsDataSize) return;
    uint8_t* bits = gWalkView->visibleLeafs;
    int32_t p = offset;
    int32_t v = 1; // the first bit of a row stands for leaf 1
    // A nonzero byte holds the bits of eight leaves. A zero byte is followed by a count of
    // eight-leaf groups to skip. Example from v = 1: bytes 05 00 02 01 set leaves 1 and 3 (v
    // becomes 9), skip 16 leaves (v becomes 25), then set leaf 25.
    while (v < leafCount) {
        if (p >= gWorldPvsDataSize) break;
        uint8_t b = gWorldPvsData[p];
        if (b != 0) {
            for (int j = 0; j < 8 && v < leafCount; ++j, ++v)
                if (b & (1u << j)) SetBit(bits, v);
            ++p;
            continue;
        }
        // A zero byte without its count at the end of the data stops the row, and the loop below
        // marks the rest.
        if (p + 1 >= gWorldPvsDataSize) break;
        v += 8 * int32_t(gWorldPvsData[p + 1]);
        p += 2;
    }
    // A row cut short by the end of the data: better a room drawn too many
    // than a missing one.
    for (; v < leafCount; ++v) SetBit(bits, v);
}

// Walks the subtree in post-order and sets a node's bit when any leaf below it is visible; the
// result is the head's. A negative argument is itself a leaf (~node).
int32_t MarkVisibleAncestors(int32_t node) {
    if (node < 0) return LeafVisible(~node) ? 1 : 0;
    int32_t depth = 0;
    sAncestorStack[depth++] = {node, 0, false};
    bool result = false;
    while (depth > 0) {
        AncestorFrame& frame = sAncestorStack[depth - 1];
        if (frame.stage < 2) {
            // The stage is advanced before the child is pushed, so when the child's frame is
            // popped this frame goes on with its next child.
            int32_t child = gWorldNodes[frame.node].children[frame.stage++];
            if (child < 0)
                frame.anyVisible = LeafVisible(~child) || frame.anyVisible;
            else if (depth < kStackSize)
                sAncestorStack[depth++] = {child, 0, false};
            continue;
        }
        bool any = frame.anyVisible;
        if (any) SetBit(gWalkView->visibleNodes, frame.node);
        // A finished child passes its answer up into its parent's frame; the last frame popped is
        // the head's.
        if (--depth > 0)
            sAncestorStack[depth - 1].anyVisible = sAncestorStack[depth - 1].anyVisible || any;
        else
            result = any;
    }
    return result ? 1 : 0;
}

// Follows children[1] in the inner loop and stacks children[0]. A node ends the descent when its
// bit is clear or its box lies outside the frustum, and the bit is then cleared so the
// back-to-front walk also stops there.
void MarkFrustumFaces(int32_t node) {
    View* view = gWalkView;
    int32_t pending = 0;
    sNodeStack[pending++] = node;
    while (pending > 0) {
        int32_t n = sNodeStack[--pending];
        int16_t box[6];
        bool culled = false;
        while (n >= 0) {
            if (!TestBit(view->visibleNodes, n)) {
                culled = true;
                break;
            }
            NodeBox(gWorldNodes[n], box);
            if (!BoxInFrustum(view->frustum, box)) {
                ClearBit(view->visibleNodes, n);
                culled = true;
                break;
            }
            if (pending < kStackSize) sNodeStack[pending++] = gWorldNodes[n].children[0];
            n = gWorldNodes[n].children[1];
        }
        if (culled) continue;
        // The descent ended on a leaf, whose index is the complement of the child value.
        int32_t leaf = ~n;
        if (!LeafVisible(leaf)) continue;
        const BspLeaf& l = gWorldLeafs[leaf];
        LeafBox(l, box);
        if (!BoxInFrustum(view->frustum, box)) continue;
        int32_t end = int32_t(l.firstFaceId) + l.faceIdCount;
        // The face-id range is clipped to the id array, and ids past the face count are skipped.
        if (end > gWorldFaceIdCount) end = gWorldFaceIdCount;
        for (int32_t i = l.firstFaceId; i < end; ++i) {
            int32_t face = gWorldFaceIds[i];
            if (face < gWorldFaceCount) SetBit(view->markedFaces, face);
        }
    }
}

// Walks the tree in order without recursion: each node emits its faces only after its far side is
// done and before its near side.
void WalkNodesBackToFront(int32_t node) {
    View* view = gWalkView;
    float camera[3] = {view->position.x, view->position.y, view->position.z};
    int32_t depth = 0;
    int32_t n = node;
    for (;;) {
        // Down the far sides first; each node waits on the stack until its far
        // side is done, then its faces go out and its near side follows.
        while (n >= 0 && TestBit(view->visibleNodes, n) && depth < kStackSize) {
            const BspNode& bn = gWorldNodes[n];
            const BspPlane& plane = gWorldPlanes[bn.planeIndex];
            float p[4] = {plane.normal[0], plane.normal[1], plane.normal[2], plane.distance};
            // Side 0 means the camera is in front of the plane, so children[1] is the far child
            // and is entered first.
            int32_t side = PointInFrontOfPlane(p, camera) ? 0 : 1;
            sWalkStack[depth++] = {n, side};
            n = bn.children[side == 0 ? 1 : 0];
        }
        if (depth == 0) return;
        WalkFrame frame = sWalkStack[--depth];
        // After its faces go out the node's camera-side child is walked next.
        EmitNodeFaces(frame.node, frame.side);
        n = gWorldNodes[frame.node].children[frame.side];
    }
}

// Only marked faces whose side value matches the camera's side are emitted. Every marked face of
// the node is then unmarked, so a face marked from several leaves goes out at most once per round.
void EmitNodeFaces(int32_t node, int32_t side) {
    const BspNode& n = gWorldNodes[node];
    uint8_t* marks = gWalkView->markedFaces;
    int32_t end = int32_t(n.firstFace) + n.faceCount;
    if (end > gWorldFaceCount) end = gWorldFaceCount;
    for (int32_t f = n.firstFace; f < end; ++f) {
        if (!TestBit(marks, f)) continue;
        if (int32_t(gWorldFaces[f].side) == side) EmitFace(f);
        ClearBit(marks, f);
    }
}

// Returns the renderer's answer; the key advances whether or not the face was taken.
int32_t EmitFace(int32_t face) {
    int32_t result = gWalkView->renderer->AddFace(face, gDrawnFaceCount, gAcceptMask);
    ++gDrawnFaceCount;
    return result;
}
