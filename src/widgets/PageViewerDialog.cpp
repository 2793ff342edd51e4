/*
 * Shows one entry of the name directory as a page that slides down from above the screen and back
 * up again. The constructor pops the entry from the caller's stack. Build lays out the box,
 * picture, hot spots and back button above the screen and posts timed slide messages, and
 * HandleEvent moves every widget by each message's offset. A hot spot pushes its target and closes
 * the viewer the way the back button does, sliding the page out and then posting a timed cancel.
 * Clear drops pending slide messages and unloads the set that Build loaded.
 */
#include "widgets/PageViewerDialog.h"

#include <algorithm>

#include "gfx2d/GraphicServer.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "widgets/ColorBoxWidget.h"
#include "widgets/PictureWidget.h"

PageViewerDialog::PageViewerDialog(DialogOwner* o, uint32_t f, int32_t* setOut, int32_t* stack, int32_t* depth)
    : Dialog(o, 0, f, 0), entryStack(stack), stackDepth(depth), loadedSetOut(setOut) {
    int32_t e = 0;
    if (stackDepth && entryStack && *stackDepth > 0) {
        // A depth beyond the stack is clamped before the pop so the read stays inside it; a
        // missing stack or a depth of zero or less shows entry 0 and resets the depth to 0.
        if (*stackDepth > kStackSize) *stackDepth = kStackSize;
        --*stackDepth;
        e = entryStack[*stackDepth];
    } else if (stackDepth) {
        *stackDepth = 0;
    }
    SetEntry(e);
}

PageViewerDialog::~PageViewerDialog() { PageViewerDialog::Clear(); }

void PageViewerDialog::SetEntryByName(const char* name) { SetEntry(GraphicServer::FindName(name)); }

int PageViewerDialog::Build() {
    if (!owner) return 0;
    const int32_t W = gGame.width, H = gGame.height;
    // Without a loaded picture the page keeps its 500 by 370 default size.
    const int32_t pixmapId = entry > 0 ? GraphicServer::GetNameValueA(entry) : 0;
    hotSpotCount = 0;
    hotSpots = entry > 0 ? GraphicServer::GetNameHotSpots(entry, &hotSpotCount) : nullptr;
    if (!hotSpots) hotSpotCount = 0;
    Size page{500, 370};

    PictureWidget* picture = nullptr;
    loadedSet = 0;
    if (pixmapId != 0) {
        const int32_t set = GraphicServer::FindSetOfPixmap(pixmapId);
        // The picture is created only when its set loads; loadedSet records that set so Clear
        // unloads exactly it, and loadedSetOut passes it to the caller.
        if (set > 0 && GraphicServer::LoadSet(set)) {
            loadedSet = set;
            picture = new PictureWidget(uint32_t(pixmapId));
            picture->GetSize(&page);
        }
    }
    if (loadedSetOut) *loadedSetOut = loadedSet;

    auto* box = new ColorBoxWidget();
    box->Init(black);
    box->SetSize(page.width + 10, page.height + 10);
    // The black box is 5 pixels larger than the page on each side and is centred: a 640-wide
    // screen and a 500-wide page put it at x = (640 - 510) / 2 = 65.
    const Point boxPos{(W - page.width - 10) / 2, (H - page.height - 10) / 2};
    box->MoveToScreen(&boxPos);
    Widgets().Append(box);
    const Point pagePos{boxPos.x + 5, boxPos.y + 5};
    if (picture) {
        picture->MoveToScreen(&pagePos);
        Widgets().Append(picture);
    }

    const int32_t names = GraphicServer::GetNameCount();
    for (int32_t i = 0; i < hotSpotCount; ++i) {
        const metaset::PageHotSpot& h = hotSpots[i];
        const int32_t target = int32_t(h.target);
        // Targets outside the name count, or so large that BASE + target would reach
        // EV_HOT_SPOT_END, are skipped, so each hot-spot event maps back to exactly one entry.
        if (target < 1 || target > names || uint32_t(target) >= EV_HOT_SPOT_END - EV_HOT_SPOT_BASE) continue;
        auto* spot = new HotSpotWidget(EV_HOT_SPOT_BASE + uint32_t(target));
        spot->SetSize(h.right - h.left, h.bottom - h.top);
        spot->MoveToScreen(pagePos.x + h.left, pagePos.y + h.top);
        Widgets().Append(spot);
    }

    auto* back = new ButtonWidget(13, EV_ESCAPE);
    Size bs{0, 0};
    back->GetSize(&bs);
    const int32_t boxW = page.width + 10, boxH = page.height + 10;
    // This works out to boxPos + box size - button size - 3, so the button's right and bottom
    // edges sit 3 pixels inside the box.
    back->MoveToScreen(boxPos.x + 5 + boxW - bs.width - 8, boxPos.y + 5 + boxH - bs.height - 8);
    Widgets().Append(back);

    PtrArray<Widget>& list = Widgets();
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (list[i]) list[i]->MoveBy(0, -(H + 20));
    PostSlide(EV_VIEWER_SLIDE_IN, 1);
    return 1;
}

int32_t PageViewerDialog::PostSlide(uint32_t type, int32_t direction) {
    const int32_t distance = gGame.height + 20;
    // A display of the first frame's height slides in 50 steps of kStep
    // pixels, each kStep lines more one step more; the last step takes up
    // what the steps miss or overshoot where the height is not a multiple of
    // kStep, so the page comes to rest where it was laid out.
    constexpr int32_t kBaseHeight = int32_t(kFirstFrame.height), kBaseSteps = 50;
    // At the first frame's height there are 50 steps, and each further 10 lines adds one step (95
    // more lines add 9); a shorter display gets fewer steps, but never fewer than one.
    const int32_t steps = std::max((gGame.height - kBaseHeight) / kStep + kBaseSteps, 1);
    for (int32_t i = 0; i < steps; ++i) {
        // The last step is the distance minus 10 for each earlier step: a distance of 505 over 50
        // steps gives 49 steps of 10 and a last step of 15.
        const int32_t step = i + 1 < steps ? kStep : distance - kStep * (steps - 1);
        const Message m{type, direction * step, 0};
        // Step i is due i × 15 ms after posting, so the first step moves at once.
        gMessageQueue.PostTimed(&m, uint32_t(kStepMs * i));
    }
    return steps;
}

void PageViewerDialog::RemoveSlide() {
    // The cancel posted by a close is removed as well, so it does not arrive after Clear.
    for (uint32_t type : {EV_VIEWER_SLIDE_IN, EV_VIEWER_SLIDE_OUT, EV_DIALOG_CANCEL}) {
        gMessageQueue.RemoveType(type);
        gMessageQueue.RemoveTimedType(type);
    }
}

void PageViewerDialog::Clear() {
    RemoveSlide();
    Dialog::Clear();
    if (loadedSet != 0) {
        GraphicServer::UnloadSet(loadedSet);
        loadedSet = 0;
    }
    // The caller's copy is zeroed even when no set was loaded.
    if (loadedSetOut) *loadedSetOut = 0;
}

int PageViewerDialog::HandleEvent(const Message* m) {
    if (m->type > EV_HOT_SPOT_BASE && m->type < EV_HOT_SPOT_END) {
        // Once closing, further hot spots are ignored, so the stack gets at most one push per
        // viewer.
        if (closing) return 1;
        // A full stack drops the push, but the viewer still closes.
        if (entryStack && stackDepth && *stackDepth >= 0 && *stackDepth < kStackSize) {
            entryStack[*stackDepth] = int32_t(m->type - EV_HOT_SPOT_BASE);
            ++*stackDepth;
        }
        gMessageQueue.PostCode(EV_ESCAPE);
        return 1;
    }
    switch (m->type) {
        case EV_ESCAPE:
        case EV_VIEWER_CLOSE: {
            if (closing) return 1;
            closing = true;
            // Pending slide-in steps are dropped so they do not mix with the slide-out, which
            // starts from wherever the page is.
            gMessageQueue.RemoveType(EV_VIEWER_SLIDE_IN);
            gMessageQueue.RemoveTimedType(EV_VIEWER_SLIDE_IN);
            const int32_t steps = PostSlide(EV_VIEWER_SLIDE_OUT, -1);
            // The cancel is due one step period after the last slide-out step, which is posted at
            // (steps - 1) × 15 ms.
            gMessageQueue.PostTimedCode(EV_DIALOG_CANCEL, uint32_t(kStepMs * steps));
            return 1;
        }
        case EV_VIEWER_SLIDE_IN:
        case EV_VIEWER_SLIDE_OUT: {
            PtrArray<Widget>& list = Widgets();
            for (uint32_t i = 0; i < list.Count(); ++i)
                if (list[i]) list[i]->MoveBy(0, m->a);
            // Older redraw requests are removed so each step leaves a single redraw queued.
            gMessageQueue.RemoveType(EV_REDRAW);
            gMessageQueue.PostCode(EV_REDRAW);
            return 1;
        }
        case EV_LEFT_BUTTON:
            return HandleClick(m, false);
        default:
            return Dialog::HandleEvent(m);
    }
}
