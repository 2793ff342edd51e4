/*
 * Hands out pieces of one preallocated pixel array by first fit over a sorted list of free runs,
 * and merges each returned piece with its neighbours. Take and Give keep the free count and the
 * sanitizer poisoning in step.
 */
#include "render_sl/SurfacePixelBlock.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>

SurfacePixelBlock::SurfacePixelBlock(int32_t capacity, int32_t maxPieces)
    : capacity_(std::max(capacity, 0)), free_(capacity_) {
    pixels_.reset(new uint16_t[size_t(capacity_)]);
    // Every page now, so that no frame pays for first touching one.
    std::memset(pixels_.get(), 0, size_t(capacity_) * sizeof(uint16_t));
    ASAN_POISON_MEMORY_REGION(pixels_.get(), size_t(capacity_) * sizeof(uint16_t));
    // With k pieces out there are at most k + 1 free runs, so up to maxPieces pieces the list
    // never reallocates.
    runs_.reserve(size_t(std::max(maxPieces, 0)) + 1);
    if (capacity_ > 0) runs_.push_back({0, capacity_});
}

int32_t SurfacePixelBlock::Take(int32_t count) {
    if (count <= 0) return -1;
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& r = runs_[i];
        // First fit: runs are in address order, so the lowest fitting run wins and is cut from its
        // front.
        if (r.count < count) continue;
        const int32_t offset = r.offset;
        r.offset += count;
        r.count -= count;
        // An exhausted run is removed, so no run has length zero.
        if (r.count == 0) runs_.erase(runs_.begin() + std::ptrdiff_t(i));
        free_ -= count;
        ASAN_UNPOISON_MEMORY_REGION(pixels_.get() + offset, size_t(count) * sizeof(uint16_t));
        return offset;
    }
    return -1;
}

void SurfacePixelBlock::Give(int32_t offset, int32_t count) {
    if (count <= 0 || offset < 0 || offset > capacity_ - count) return;
    auto next = std::lower_bound(runs_.begin(), runs_.end(), offset,
                                 [](const Run& r, int32_t value) { return r.offset < value; });
    // Example: with runs {0,10} and {30,5}, Give(10, 20) joins both into {0,35}.
    const bool joinsBefore = next != runs_.begin() && (next - 1)->offset + (next - 1)->count == offset;
    const bool joinsAfter = next != runs_.end() && offset + count == next->offset;
    if (joinsBefore && joinsAfter) {
        (next - 1)->count += count + next->count;
        runs_.erase(next);
    } else if (joinsBefore) {
        (next - 1)->count += count;
    } else if (joinsAfter) {
        next->offset = offset;
        next->count += count;
    } else {
        runs_.insert(next, Run{offset, count});
    }
    free_ += count;
    ASAN_POISON_MEMORY_REGION(pixels_.get() + offset, size_t(count) * sizeof(uint16_t));
}

int32_t SurfacePixelBlock::LongestFreeRun() const {
    int32_t longest = 0;
    for (const Run& r : runs_) longest = std::max(longest, r.count);
    return longest;
}
