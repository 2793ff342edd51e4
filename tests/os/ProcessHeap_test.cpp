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

// A block taken and filled after the heap was made resident costs no page
// fault, as a driver's buffers of every frame; without it, the block would
// land on pages the heap never wrote or took fresh from the system.
// Faulting in leaves every byte where it was.
TEST(ProcessHeap, ABlockTakenAfterwardsCostsNoPageFault) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps no heap";
    constexpr size_t kBlock = size_t(1) << 20;
    static_assert(kBlock < os::kHeapBlockCeiling && kBlock < os::kHeapReserve, "the block must come from the heap");
    char* kept = static_cast<char*>(std::malloc(4096));
    ASSERT_NE(kept, nullptr);
    for (int i = 0; i < 4096; ++i) kept[i] = char(i * 7);

    EXPECT_GT(os::KeepHeapResident(), os::kHeapReserve / 4096);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(kept[i], char(i * 7)) << i;

    const long before = ThreadPageFaults();
    char* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    Fill(block, kBlock, 2);
    const long faults = ThreadPageFaults() - before;
    std::free(block);
    std::free(kept);
    EXPECT_EQ(faults, 0);
}
