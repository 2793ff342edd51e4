// The texel memory of the surface cache: one block of pixels allocated and
// touched when the cache is made, handed out in pieces and taken back, so
// that building a surface never asks the system for memory or faults a page.
// In the address-sanitizer build the free runs are poisoned, so a read of a
// piece after it was given back is reported as it would be for the heap.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class SurfacePixelBlock {
public:
    // capacity pixels; at most maxPieces pieces out at a time.
    SurfacePixelBlock(int32_t capacity, int32_t maxPieces);

    // The offset of a free run of count pixels (the lowest that fits), or -1
    // when no run is long enough.
    int32_t Take(int32_t count);
    // Gives back a run that Take handed out; it joins the free runs beside it.
    void Give(int32_t offset, int32_t count);

    uint16_t* Pixels(int32_t offset) { return pixels_.get() + offset; }
    const uint16_t* Pixels(int32_t offset) const { return pixels_.get() + offset; }
    int32_t Capacity() const { return capacity_; }
    int32_t FreePixels() const { return free_; }
    int32_t LongestFreeRun() const;

private:
    struct Run {
        int32_t offset;
        int32_t count;
    };
    std::unique_ptr<uint16_t[]> pixels_;
    int32_t capacity_;
    int32_t free_;
    // Free runs in address order, none touching another; reserved up front
    // for the most a block with maxPieces pieces can have.
    std::vector<Run> runs_;
};
