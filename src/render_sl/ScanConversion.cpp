/*
 * Scan-converts an edge table into spans. DrawEdgeTable walks the scanlines, and DrawScanline
 * sweeps each one's active edges left to right while keeping a stack of open surfaces ordered by
 * key. AdvanceActive then steps the edges to the next scanline and merges in the ones that start
 * there. Spans go to the dispatch table entry that ChooseSpan picks, using the row map from
 * BuildSpanRowMap. See-through surfaces (type 0x80 and up) let the surfaces beneath them be drawn
 * as well.
 */
#include "render_sl/ScanConversion.h"

#include <algorithm>
#include <cmath>

#include "core/Profiler.h"
#include "render_sl/EdgeTable.h"
#include "render_sl/SurfaceRecord.h"

namespace {

bool EdgeLess(const EdgeRecord& a, const EdgeRecord& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.dx != b.dx) return a.dx < b.dx;
    return a.trailing < b.trailing;
}

// Warp rows of zeros for a dispatch without warp rows.
const int32_t kStillWarpRow[256] = {};

bool SeeThrough(const SurfaceRecord* r) { return r && r->type >= 0x80; }

bool FiniteGradients(const SurfaceRecord& r) {
    const float* g = &r.gradients[0].x;
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(g[i])) return false;
    }
    return true;
}

// How one surface is drawn this view: its table entry and warp row, worked
// out the first time one of its spans comes up.
struct SpanChoice {
    const SurfaceRecord* record = nullptr;
    int32_t index = -1; // -1: nothing is drawn
    const int32_t* warpRow = kStillWarpRow;
};

SpanChoice ChooseSpan(const SpanDispatch& d, const SurfaceRecord* r) {
    SpanChoice c;
    c.record = r;
    if (!r) return c;
    const int32_t kind = r->type >> 4;
    // The type's upper nibble picks the row-map entry and its lower nibble the slot within it. For
    // example, type 0x93 uses rowMap[9] + 3.
    if (kind < 0 || kind > 15) return c;
    // Gradients that are not finite draw the face in its colour this view.
    const int32_t index = FiniteGradients(*r) ? d.rowMap[kind] + (r->type & 15) : d.rowMap[kSurfaceSolid];
    if (index < 0 || index >= kSpanTableRows * kSpanTableSlots) return c;
    c.index = index;
    if (r->warpStyle != 0 && d.warpRows) {
        // Warp styles above 2 are treated as 1. Style 1 uses warp rows 0 to 3 and style 2 rows 4
        // to 7, with the row picked by mip clamped to 0 to 3.
        const int32_t style = r->warpStyle > 2 ? 1 : r->warpStyle;
        const int32_t mip = std::clamp(r->mip, 0, 3);
        c.warpRow = d.warpRows + kWarpRowEntries * (mip + 4 * (style - 1));
    }
    return c;
}

struct ScanlineState {
    ScanlineState(const EdgeTable& t, const SpanDispatch& d) : table(t), dispatch(d) {}
    const EdgeTable& table;
    const SpanDispatch& dispatch;
    int32_t y = 0;
    int32_t lastX = 0;
    EdgeRecord* run[kDrawRunCapacity] = {};
    int32_t runCount = 0;

    int32_t Column(int32_t x) const { return std::clamp(CeilFixed16(x), 0, dispatch.columns); }
    const SurfaceRecord* Surface(const EdgeRecord* e) const { return table.Surface(e->key); }
    // Collects an entry; false when the run is full.
    bool Collect(EdgeRecord* e) {
        if (runCount >= kDrawRunCapacity) return false;
        run[runCount++] = e;
        return true;
    }
    // Collects below a see-through entry up to and including the first opaque one.
    void CollectBelow(EdgeRecord* from) {
        for (EdgeRecord* s = from; s; s = s->nextInStack) {
            if (!Collect(s) || !SeeThrough(Surface(s))) return;
        }
    }
    // The surface whose state the span routines hold: a record's gradients
    // and texels stay the same through the whole table.
    SpanChoice current;
    void DrawSpan(const SurfaceRecord* r, int32_t x0, int32_t x1) {
        if (!r) return;
        // ChooseSpan and SetSpanSurface run only when the surface changes, so consecutive spans of
        // one surface reuse the span state.
        if (r != current.record) {
            current = ChooseSpan(dispatch, r);
            if (current.index >= 0) SetSpanSurface(*r, current.warpRow);
        }
        if (current.index < 0) return;
        ProfilerSection section(PR_draw_spans);
        dispatch.table[current.index](y, x0, x1, r->gradients);
    }
    // Draws the run bottom to top up to column x1.
    void DrawRun(int32_t x1) {
        for (int32_t i = runCount - 1; i >= 0; --i) {
            // Each entry starts at its own edge's column or where the last draw ended, whichever
            // is later. Drawing bottom to top puts see-through surfaces after the opaque one
            // beneath them.
            const int32_t x0 = std::max(Column(run[i]->x), lastX);
            if (x0 < x1) DrawSpan(Surface(run[i]), x0, x1);
        }
        lastX = x1;
    }
};

void DrawScanline(ScanlineState& st, EdgeRecord* active) {
    EdgeRecord* stack = nullptr;
    EdgeRecord* pending[kDrawPendingCapacity];
    int32_t pendingCount = 0;
    st.lastX = 0;
    for (EdgeRecord* e = active; e; e = e->next) {
        st.runCount = 0;
        bool opaqueAbove = false;
        EdgeRecord** link = &stack;
        // A trailing edge closes its surface. The surfaces stacked above it are collected until an
        // opaque one is met, and the span is drawn only when no opaque surface lies above the one
        // closing.
        if (e->trailing) {
            while (*link && (*link)->key != e->key) {
                EdgeRecord* s = *link;
                if (!opaqueAbove) {
                    st.Collect(s);
                    opaqueAbove = !SeeThrough(st.Surface(s));
                }
                link = &s->nextInStack;
            }
            EdgeRecord* match = *link;
            // A trailing edge whose surface is not open is held pending, so a matching leading
            // edge later on this scanline cancels it instead of opening the surface. When pending
            // is full, the edge is dropped.
            if (!match) {
                if (pendingCount < kDrawPendingCapacity) pending[pendingCount++] = e;
                continue;
            }
            if (!opaqueAbove) {
                if (st.Collect(match) && SeeThrough(st.Surface(match))) st.CollectBelow(match->nextInStack);
                st.DrawRun(st.Column(e->x));
            }
            *link = match->nextInStack;
            continue;
        }
        bool cancelled = false;
        for (int32_t i = 0; i < pendingCount; ++i) {
            if (pending[i]->key == e->key) {
                pending[i] = pending[--pendingCount];
                cancelled = true;
                break;
            }
        }
        if (cancelled) continue;
        // A leading edge is inserted below every surface with a greater key, so larger keys sit
        // nearer the top. The span up to its column is drawn only when no opaque surface lies
        // above its place.
        while (*link && (*link)->key > e->key) {
            EdgeRecord* s = *link;
            if (!opaqueAbove) {
                st.Collect(s);
                opaqueAbove = !SeeThrough(st.Surface(s));
            }
            link = &s->nextInStack;
        }
        if (!opaqueAbove) {
            EdgeRecord* stop = *link;
            if (stop && st.Collect(stop) && SeeThrough(st.Surface(stop))) st.CollectBelow(stop->nextInStack);
            st.DrawRun(st.Column(e->x));
        }
        e->nextInStack = *link;
        *link = e;
    }
}

// Steps the active list to scanline y, restores its order and merges in the
// edges that start there.
void AdvanceActive(EdgeRecord** active, EdgeRecord* bucket, int32_t y) {
    ProfilerSection section(RendererSL_JoinETable);
    for (EdgeRecord** link = active; *link;) {
        EdgeRecord* e = *link;
        // Edges whose endY has been reached are unlinked. The rest step x by dx in unsigned
        // arithmetic, so an overflow wraps instead of being undefined.
        if (e->endY <= y) {
            *link = e->next;
            continue;
        }
        e->x = static_cast<int32_t>(static_cast<uint32_t>(e->x) + static_cast<uint32_t>(e->dx));
        link = &e->next;
    }
    // Stepped edges can cross, so each one found out of order is unlinked and reinserted from the
    // head. This insertion sort is cheap when few edges swap.
    for (EdgeRecord** link = active; *link && (*link)->next;) {
        EdgeRecord* cur = (*link)->next;
        if (!EdgeLess(*cur, **link)) {
            link = &(*link)->next;
            continue;
        }
        (*link)->next = cur->next;
        EdgeRecord** ins = active;
        while (EdgeLess(**ins, *cur)) ins = &(*ins)->next;
        cur->next = *ins;
        *ins = cur;
    }
    EdgeRecord** link = active;
    // Each new edge goes after any equal ones, and the search resumes after it, so a bucket
    // already in EdgeLess order merges in one pass.
    while (bucket) {
        EdgeRecord* following = bucket->next;
        while (*link && !EdgeLess(*bucket, **link)) link = &(*link)->next;
        bucket->next = *link;
        *link = bucket;
        link = &bucket->next;
        bucket = following;
    }
}

} // namespace

void BuildSpanRowMap(const SpanRowOptions& o, int32_t rowMap[16]) {
    for (int32_t k = 0; k < 16; ++k) rowMap[k] = k;
    // Without translucency, kinds 9 to 14 map onto the opaque, warped and solid rows.
    if (!o.translucency) {
        rowMap[9] = rowMap[12] = kSpanRowOpaque;
        rowMap[10] = rowMap[13] = kSpanRowWarped;
        rowMap[11] = rowMap[14] = kSpanRowSolid;
    }
    // The model pass gives kinds 0 to 2 the copy rows. Otherwise, motion blur maps kinds 0 to 2
    // and 4 to 6 to the blend rows for the pixel format.
    if (o.modelPass) {
        rowMap[0] = kSpanRowOpaqueCopy;
        rowMap[1] = kSpanRowWarpedCopy;
        rowMap[2] = kSpanRowSolidCopy;
    } else if (o.motionBlur) {
        const int32_t textured = o.pixel555 ? kSpanRowBlend555 : kSpanRowBlend565;
        const int32_t warped = o.pixel555 ? kSpanRowBlendWarped555 : kSpanRowBlendWarped565;
        const int32_t solid = o.pixel555 ? kSpanRowSolid555 : kSpanRowBlendSolid565;
        rowMap[0] = rowMap[4] = textured;
        rowMap[1] = rowMap[5] = warped;
        rowMap[2] = rowMap[6] = solid;
    }
    // Rows become table offsets: the row times kSpanTableSlots, plus kSpanRowHalf rows at half
    // horizontal quality. ChooseSpan then adds the type's low nibble.
    for (int32_t k = 0; k < 16; ++k)
        rowMap[k] = rowMap[k] * kSpanTableSlots + (o.halfHorizontal ? kSpanRowHalf * kSpanTableSlots : 0);
}

void DrawEdgeTable(EdgeTable& table, const SpanDispatch& dispatch) {
    ProfilerSection section(RendererSL_DrawET);
    int32_t y = table.FirstScanline();
    // Scanlines past the table's rows are never drawn, and an empty range returns before any
    // bucket is read.
    const int32_t last = std::min(table.LastScanline(), table.Rows());
    if (y >= last) return;
    EdgeRecord* active = table.Bucket(y);
    ScanlineState st(table, dispatch);
    for (;;) {
        st.y = y;
        DrawScanline(st, active);
        ++y;
        if (y >= last) break;
        AdvanceActive(&active, table.Bucket(y), y);
    }
}
