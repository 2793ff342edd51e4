// The picture pages of an info zone: the zone keys choose a zone, and its
// pages are shown one viewer run at a time, a hot spot leading to the next,
// with the view frozen and the clocks standing until the last page closes.
#include "core/MessageQueue.h"
#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "os/Clock.h"
#include "sim/LevelScreen.h"
#include "widgets/PageViewerDialog.h"
#include "world/SoundEntities.h"

int LevelScreen::OnMediaEvent(const Message* m) {
    if (m->type == EV_ZONE_0 || (m->type >= EV_ZONE_1 && m->type <= EV_ZONE_12)) {
        chosenZone = m->type == EV_ZONE_0 ? 0 : m->type - EV_ZONE_1 + 1;
        gMessageQueue.PostCode(EV_MEDIA_PAGES);
        return 1;
    }
    if (m->type == EV_MEDIA_PAGES) ShowMediaPages();
    return 1;
}

void LevelScreen::ShowMediaPages() {
    if (recorder.IsStoppedOrPaused()) return;
    if (chosenZone >= uint32_t(kZoneCount)) return;
    const MediaZone& zone = zones[chosenZone];
    if (!zone.active || !zone.media) return;
    if (pointerMode) return;
    // A name the directory does not hold has no page to show: nothing opens,
    // rather than an empty box the visitor has to dismiss.
    const char* name = zone.media->GetMediaName();
    const int32_t first = GraphicServer::FindName(name);
    if (first <= 0) {
        Report("Media page %s not found.", name);
        return;
    }

    pointerMode = 1;
    infoPicture.Hide();
    const uint32_t t0 = os::Clock::TimeGetTime();
    const int32_t cdLeft = CdStartLeft();
    EnterModal();
    Redraw();
    // Every run pops the page it shows and pushes at most the target of a
    // clicked hot spot, so the stack never holds more than one entry.
    int32_t stack[PageViewerDialog::kStackSize] = {};
    int32_t depth = 1;
    stack[0] = first;
    while (depth > 0) {
        PageViewerDialog viewer(this, 0, &pageSet, stack, &depth);
        viewer.Run();
    }
    LeaveModal();
    Redraw();
    // The walk, the timed messages and a running recording or replay skip
    // the visit.
    ShiftTime(os::Clock::TimeGetTime() - t0);
    RepostCdStart(cdLeft);
    pointerMode = 0;
    if (zones[0].active) infoPicture.Show();
}
