#include "os/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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

// A buffer of generated code (private, writable, executable, of no file)
// is faulted in whole, so that writing it later costs no page fault; a
// plain writable mapping is not the driver's code and is left as it is.
TEST(ProcessHeap, CodeBuffersAreFaultedInAndOtherMappingsLeftAlone) {
    constexpr size_t kSize = size_t(1) << 20;
    void* code = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(code, MAP_FAILED);
    void* data = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(data, MAP_FAILED);
    const size_t pages = kSize / size_t(sysconf(_SC_PAGESIZE));
    const auto resident = [&](void* at) {
        std::vector<unsigned char> in(pages);
        EXPECT_EQ(mincore(at, kSize, in.data()), 0);
        size_t n = 0;
        for (unsigned char c : in) n += c & 1;
        return n;
    };
    EXPECT_EQ(resident(code), 0u);

    EXPECT_GE(os::KeepCodeBuffersResident(), pages);
    EXPECT_EQ(resident(code), pages);
    EXPECT_EQ(resident(data), 0u);
    // The sanitizer's checks of the writes fault in their own records.
    const long before = ThreadPageFaults();
    Fill(static_cast<char*>(code), kSize, 3);
    if (!kOwnAllocator) {
        EXPECT_EQ(ThreadPageFaults() - before, 0);
    }
    munmap(code, kSize);
    munmap(data, kSize);
}
