// The picture viewer: one page of the metaset's name directory, its
// picture (from a set the viewer loads and unloads itself) in a darkened
// box, its hot spots and a back button, sliding in from the top and out
// again. A hot spot pushes its target onto the caller's entry stack, so the
// caller's next viewer shows it.
#pragma once
#include "gfx2d/MetasetFormat.h"
#include "widgets/Dialog.h"

class PageViewerDialog : public Dialog {
public:
    static constexpr int32_t kStackSize = 256;
    static constexpr int32_t kStepMs = 15;
    static constexpr int32_t kStep = 10;

    // Takes the entry on top of the caller's stack (lowering its depth).
    PageViewerDialog(DialogOwner* owner, uint32_t flags, int32_t* loadedSetOut, int32_t* entryStack,
                     int32_t* stackDepth);
    ~PageViewerDialog() override;

    int Build() override;
    void Clear() override;
    int HandleEvent(const Message* m) override;
    virtual void SetEntry(int32_t e) { entry = e; }
    virtual void SetEntryByName(const char* name);

    int32_t GetEntry() const { return entry; }
    int32_t GetLoadedSet() const { return loadedSet; }

protected:
    // Posts the steps of one slide (10 pixels each, a last shorter one so
    // the whole distance is covered) and returns their count.
    int32_t PostSlide(uint32_t type, int32_t direction);
    void RemoveSlide();

    int32_t loadedSet = 0;
    int32_t entry = 0;
    const metaset::PageHotSpot* hotSpots = nullptr;
    int32_t hotSpotCount = 0;
    int32_t* entryStack;
    int32_t* stackDepth;
    int32_t* loadedSetOut;
    bool closing = false;
};
