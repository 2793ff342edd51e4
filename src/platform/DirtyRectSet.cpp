#include "platform/DirtyRectSet.h"

#include <algorithm>

DirtyRectList::DirtyRectList() : rects_(kInitialCapacity, Rect{}) {}

void DirtyRectList::Add(const Rect* r) {
    ++additions_;
    const Rect& b = bounds;
    Rect c;
    c.left = std::min(std::max(r->left, b.left), b.right);
    c.right = std::max(std::min(r->right, b.right), b.left);
    c.top = std::min(std::max(r->top, b.top), b.bottom);
    c.bottom = std::max(std::min(r->bottom, b.bottom), b.top);
    // An inverted rectangle is as empty as a flat one.
    if (c.left >= c.right || c.top >= c.bottom) return;
    rects_[count_++] = c;
    if (count_ == rects_.size()) rects_.resize(rects_.size() + kGrowth, Rect{});
}

bool DirtyRectList::GetRectRaw(Rect* out, uint32_t index) const {
    if (index >= count_) {
        *out = Rect{};
        return false;
    }
    *out = rects_[index];
    return true;
}

bool DirtyRectList::GetRect(Rect* out, uint32_t index) const {
    if (!GetRectRaw(out, index)) return false;
    out->left -= WIDGET_COORD_BIAS;
    out->top -= WIDGET_COORD_BIAS;
    out->right -= WIDGET_COORD_BIAS;
    out->bottom -= WIDGET_COORD_BIAS;
    return true;
}

int DirtyRectList::TryMerge(uint32_t i, uint32_t j) {
    Rect& a = rects_[i];
    const Rect& b = rects_[j];
    if (b.left - kMergeGap > a.right || b.right + kMergeGap < a.left || b.top - kMergeGap > a.bottom ||
        b.bottom + kMergeGap < a.top)
        return 0;
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
    return 1;
}

uint32_t DirtyRectList::MergeAll() {
    // Each pass takes the rectangles in order: one that some rectangle kept
    // before it grows to cover is dropped, the others close up behind the
    // kept ones, so a pass moves each rectangle once.
    bool merged = true;
    while (merged) {
        merged = false;
        uint32_t kept = count_ ? 1 : 0;
        for (uint32_t j = 1; j < count_; ++j) {
            rects_[kept] = rects_[j];
            bool grew = false;
            for (uint32_t i = 0; i < kept; ++i)
                if (TryMerge(i, kept)) grew = true;
            if (grew)
                merged = true;
            else
                ++kept;
        }
        std::fill(rects_.begin() + kept, rects_.begin() + count_, Rect{});
        count_ = kept;
    }
    return count_;
}

void DirtyRectList::Clear() {
    std::fill(rects_.begin(), rects_.end(), Rect{});
    count_ = 0;
}

Rect DirtyRectSet::Screen() const {
    return Rect{WIDGET_COORD_BIAS, WIDGET_COORD_BIAS, WIDGET_COORD_BIAS + static_cast<int32_t>(width_),
                WIDGET_COORD_BIAS + static_cast<int32_t>(height_)};
}

// Adds every rectangle of one list to another (clipped by the target).
static void AddAll(DirtyRectList& to, const DirtyRectList& from) {
    Rect r;
    for (uint32_t i = 0; from.GetRectRaw(&r, i); ++i) to.Add(&r);
}

void DirtyRectSet::BuildLists() {
    Current().MergeAll();
    DirtyRectList& redraw = RedrawList();
    DirtyRectList& copy = CopyList();
    redraw.Clear();
    copy.Clear();
    const uint32_t buffers = BufferCount();
    if (softBuffer_) {
        // Each display buffer catches up from the soft buffer with every
        // change since it was last shown; the soft buffer itself only
        // needs this frame's and the previous frame's changes repainted.
        for (uint32_t i = 0; i < buffers; ++i) AddAll(copy, lists_[i]);
        copy.MergeAll();
        const uint32_t previous = current_ == 0 ? buffers - 1 : current_ - 1;
        AddAll(redraw, Current());
        AddAll(redraw, lists_[previous]);
    } else {
        for (uint32_t i = 0; i < buffers; ++i) AddAll(redraw, lists_[i]);
    }
    redraw.MergeAll();
}

void DirtyRectSet::NextBuffer() {
    ++current_;
    // "At or past": the buffer count may have dropped since the last turn.
    if (current_ >= BufferCount()) current_ = 0;
    Current().Clear();
}

void DirtyRectSet::Reset() {
    ++resets_;
    for (DirtyRectList& list : lists_) {
        list.Clear();
        list.bounds = Screen();
    }
    current_ = 0;
}

void DirtyRectSet::MarkAll() {
    Reset();
    const Rect screen = Screen();
    lists_[0].Add(&screen);
    current_ = 0;
    BuildLists();
}

void DirtyRectSet::MarkCurrentFull() {
    const Rect screen = Screen();
    Current().Add(&screen);
}

uint64_t DirtyRectSet::Changes() const {
    uint64_t n = resets_;
    for (const DirtyRectList& list : lists_) n += list.Additions();
    return n;
}

void DirtyRectSet::SetModes(uint32_t tripleBuffer, uint32_t softBuffer) {
    tripleBuffer_ = tripleBuffer;
    softBuffer_ = softBuffer;
}

void DirtyRectSet::SetSize(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
}
