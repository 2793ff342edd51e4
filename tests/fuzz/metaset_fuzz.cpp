// Fuzzes the metaset reader with the input as the metaset file: opens every
// record, loads every set, palette and font, asks after every id's blocks
// and every named page, draws every id at each colour depth, draws text in
// a colour of its own, and unloads the sets again.
#include "FuzzFile.h"
#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "gfx2d/MetasetFormat.h"

// The header is read straight from the input only to bound the loops, each count clamped so that a
// large claimed count cannot make one run slow. Each record is opened on a freshly reset server.
// Sets and palettes are loaded before drawing. Each colour depth gets its own small target
// surface, which is detached and released before the next depth.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ReportRedirect(FuzzPath("metaset_report.txt").c_str());
        return FuzzPath("input.bmb");
    }();
    if (!WriteFuzzFile(path, data, size)) return 0;
    metaset::MetasetHeader h{};
    // An input shorter than a header keeps the zeroed header, so every count is 0 and only record
    // 1 and ids 0 and 1 are tried.
    if (size >= metaset::kHeaderSize) h = metaset::ReadHeader(data);
    const uint32_t records = std::min<uint32_t>(h.recordCount, 4), sets = std::min<uint32_t>(h.setCount, 32);
    // One past the highest id, capped at 256, so ids beyond the header's own are asked for too: a
    // highest id of 10 gives ids 0 to 11.
    const int32_t lastId = int32_t(std::min<uint32_t>(h.highestPixmapId, 256)) + 1;
    // Record 1 is tried even when the header claims no records.
    for (int32_t record = 1; record <= int32_t(records) || record == 1; ++record) {
        GraphicServer::Reset();
        if (!GraphicServer::OpenMetaset(record, path.c_str())) continue;
        for (uint32_t s = 1; s <= sets; ++s) GraphicServer::LoadSet(int32_t(s));
        for (uint32_t p = 1; p <= std::min<uint32_t>(h.paletteCount, 16); ++p) GraphicServer::LoadPalette(int32_t(p));
        for (int bits : {8, 15, 16, 24, 32}) {
            Surface* target = GraphicServer::CreateSurface(24, 16, bits);
            if (!target) continue;
            GraphicServer::SetTarget(target);
            for (int32_t id = 0; id <= lastId; ++id) {
                GraphicServer::DrawPixmap(id, 3, 2, 0, 0);
                // A negative x and a frame number taken from the id's frame count reach clipping
                // and frame lookup at their edges.
                GraphicServer::DrawPixmap(id, -5, 9, GraphicServer::GetFrameCount(id), 1);
            }
            for (uint32_t font = 1; font <= std::min<uint32_t>(h.fontCount, 8); ++font) {
                if (!GraphicServer::LoadFont(int32_t(font))) continue;
                GraphicServer::SelectFontGetShadow(int32_t(font));
                // The red channel is the depth, so each depth draws in its own colour, such as
                // Rgb{15, 90, 200} at 15 bits.
                GraphicServer::SetFontColor(Rgb{uint8_t(bits), 90, 200}, int32_t(font));
                int32_t w = 0, hgt = 0;
                // The text holds byte 0xE9, above 127, to reach glyphs outside plain ASCII.
                GraphicServer::MeasureText("Ag \xE9~", &w, &hgt);
                GraphicServer::MeasureTextExact("Ag \xE9", &w, &hgt);
                GraphicServer::DrawText("Ag \xE9~", 1, 1);
                GraphicServer::UnloadFont(int32_t(font));
            }
            // The target is cleared first so the server is not left pointing at a released
            // surface.
            GraphicServer::SetTarget(nullptr);
            GraphicServer::ReleaseSurface(target);
        }
        for (int32_t id = 0; id <= lastId; ++id) {
            for (int which = 0; which < 3; ++which) {
                Rect rect{};
                Size pixmapSize{};
                GraphicServer::GetPixmapRect(&rect, &pixmapSize, which, id, 1);
            }
            int32_t x = 0, y = 0, tag = 0;
            GraphicServer::GetPixmapPosition(id, &x, &y, 0);
            GraphicServer::GetPixmapTag(id, &tag, 0);
        }
        for (int32_t page = 1; page <= std::min(GraphicServer::GetNameCount(), 8); ++page) {
            int32_t count = 0;
            GraphicServer::GetNameHotSpots(page, &count);
            GraphicServer::GetNameValueB(page);
        }
        GraphicServer::GetNamedPixmap("page");
        for (uint32_t s = 1; s <= sets; ++s) GraphicServer::UnloadSet(int32_t(s));
        GraphicServer::CloseAll();
    }
    return 0;
}
