// The rectangles each redraw must repaint. Widgets add what they change to
// the current buffer's list; once per redraw BuildLists derives the list
// to repaint and, when frames go through a soft buffer, the list to copy
// from it to the back buffer, so that a change reaches every display
// buffer shown later. Rectangles are stored with WIDGET_COORD_BIAS added.
#pragma once
#include <cstdint>
#include <vector>

#include "core/Geometry.h"

class DirtyRectList {
public:
    DirtyRectList();
    virtual ~DirtyRectList() = default;

    // Clips to the bounds and appends what is left, if anything.
    void Add(const Rect* r);
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return static_cast<uint32_t>(rects_.size()); }
    // The rectangle in screen pixels (bias removed); false and an empty
    // rectangle for an index past the end.
    bool GetRect(Rect* out, uint32_t index) const;
    // The rectangle as stored (biased).
    bool GetRectRaw(Rect* out, uint32_t index) const;
    // 1 when rectangle j lies within 2 pixels of rectangle i on both axes;
    // i then grows to cover both.
    int TryMerge(uint32_t i, uint32_t j);
    // Merges until nothing changes; returns the count.
    uint32_t MergeAll();
    // Empties the list; the array keeps its size.
    void Clear();
    // How many rectangles were ever handed to Add, kept or not: it moves
    // whenever something asked for a repaint.
    uint64_t Additions() const { return additions_; }

    Rect bounds{}; // biased clip bounds

    static constexpr uint32_t kInitialCapacity = 10;
    static constexpr uint32_t kGrowth = 5;
    static constexpr int32_t kMergeGap = 2;

private:
    std::vector<Rect> rects_;
    uint32_t count_ = 0;
    uint64_t additions_ = 0;
};

class DirtyRectSet {
public:
    static constexpr uint32_t DIRTY_BUFFER_LISTS = 4;
    static constexpr uint32_t REDRAW_LIST = 4;
    static constexpr uint32_t COPY_LIST = 5;

    DirtyRectList& Current() { return lists_[current_]; }
    DirtyRectList& RedrawList() { return lists_[REDRAW_LIST]; }
    DirtyRectList& CopyList() { return lists_[COPY_LIST]; }
    DirtyRectList& List(uint32_t i) { return lists_[i]; }
    uint32_t CurrentIndex() const { return current_; }

    void BuildLists();
    void NextBuffer();
    void Reset();
    void MarkAll();
    void MarkCurrentFull();
    void SetModes(uint32_t tripleBuffer, uint32_t softBuffer);
    // Takes effect at the next Reset.
    void SetSize(uint32_t width, uint32_t height);
    // Moves with every rectangle added to any list and with every Reset:
    // while it stands still, nothing asked for a repaint.
    uint64_t Changes() const;

private:
    // Buffer lists in use: three, or four with a triple buffer chain.
    uint32_t BufferCount() const { return tripleBuffer_ ? 4u : 3u; }
    Rect Screen() const;

    uint32_t current_ = 0;
    DirtyRectList lists_[6];
    uint32_t tripleBuffer_ = 1;
    uint32_t softBuffer_ = 1;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint64_t resets_ = 0;
};

extern DirtyRectSet gDirtyRects;
