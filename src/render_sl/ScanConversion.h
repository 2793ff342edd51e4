// Scan conversion of the edge table: scanline by scanline, the active edges
// in column order, a stack of the surfaces covering the current column
// (largest key on top), and at every edge event the newly uncovered
// stretches of the visible surfaces handed to their span routines. Opaque
// surfaces hide what lies below; see-through ones are drawn over the first
// opaque one below them, bottom to top.
#pragma once
#include <cstdint>

#include "render_sl/SpanRoutines.h"

class EdgeTable;

struct SpanRowOptions {
    bool translucency = true;
    bool modelPass = false;
    bool motionBlur = false;
    bool pixel555 = false;
    bool halfHorizontal = false;
};

// Entry k: the first gSpanTable index of the row that draws surface kind k.
void BuildSpanRowMap(const SpanRowOptions& options, int32_t rowMap[16]);

constexpr int32_t kWarpRowEntries = 512; // warp rows: 8 of them, this far apart

struct SpanDispatch {
    const SpanRoutine* table = gSpanTable.data(); // 32 x 16 entries
    int32_t rowMap[16] = {};
    const int32_t* warpRows = nullptr; // 8 rows; null draws warped surfaces still
    int32_t columns = 0;               // columns of the drawing area: spans stay within
};

// Closing edges waiting for their opening edge on one scanline, and stack
// entries one walk collects. Beyond them, edges and entries are dropped.
constexpr int32_t kDrawPendingCapacity = 100;
constexpr int32_t kDrawRunCapacity = 100;

// Draws the table's spans; the edge records' x and links are used up.
void DrawEdgeTable(EdgeTable& table, const SpanDispatch& dispatch);
