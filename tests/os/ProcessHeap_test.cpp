#include "os/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

long ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Writes every byte of the block and reads one back, so that neither the
// writes nor the block can be left out.
void Fill(char* block, size_t size, char value) {
    std::memset(block, value, size);
    EXPECT_EQ(static_cast<volatile char*>(block)[size / 2], value);
}

} // namespace

// A block given back and taken again, as a driver does with its buffers in
// every frame, costs no page fault once the heap was faulted in; without
// that, the heap's top gives the block's pages back to the system and takes
// fresh ones for it. Faulting in leaves every byte where it was.
TEST(ProcessHeap, ABlockTakenAgainAfterThePrefaultCostsNoPageFault) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps no heap";
    os::KeepFrameBuffersOnHeap();
    constexpr size_t kBlock = size_t(1) << 20;
    static_assert(kBlock < os::kHeapBlockCeiling, "the block must come from the heap");
    char* kept = static_cast<char*>(std::malloc(4096));
    ASSERT_NE(kept, nullptr);
    for (int i = 0; i < 4096; ++i) kept[i] = char(i * 7);
    char* first = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(first, nullptr);
    Fill(first, kBlock, 1);
    std::free(first);

    EXPECT_GT(os::PrefaultHeap(), kBlock / 4096);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(kept[i], char(i * 7)) << i;

    const long before = ThreadPageFaults();
    char* again = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(again, nullptr);
    Fill(again, kBlock, 2);
    const long faults = ThreadPageFaults() - before;
    std::free(again);
    std::free(kept);
    EXPECT_EQ(faults, 0);
}
