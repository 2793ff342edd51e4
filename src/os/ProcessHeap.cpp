#include "os/ProcessHeap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace os {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// The heap's address range from the process's own map listing: the line
// "start-end perms offset device inode [heap]".
bool FindHeap(uintptr_t* start, uintptr_t* end) {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) {
        const size_t length = std::strlen(line);
        if (length == 0 || line[length - 1] != '\n') {
            // A line longer than the buffer: skip the rest of it.
            int c;
            while ((c = std::fgetc(maps)) != EOF && c != '\n') {
            }
            continue;
        }
        if (!std::strstr(line, " [heap]")) continue;
        uintmax_t a = 0, b = 0;
        if (std::sscanf(line, "%jx-%jx", &a, &b) == 2 && a < b && b <= UINTPTR_MAX) {
            *start = uintptr_t(a);
            *end = uintptr_t(b);
            found = true;
        }
    }
    std::fclose(maps);
    return found;
}

// Takes the reserve from the heap in blocks it serves itself and gives it
// back: the heap grows where it has less free, and keeps it under the rules.
void FreeReserveInHeap() {
    constexpr size_t kBlock = kHeapBlockCeiling / 2;
    constexpr size_t kBlocks = kHeapReserve / kBlock;
    void* volatile blocks[kBlocks] = {};
    for (size_t i = 0; i < kBlocks; ++i) blocks[i] = std::malloc(kBlock);
    for (size_t i = 0; i < kBlocks; ++i) std::free(blocks[i]);
}

// One line of the process's map listing: "start-end perms offset device
// inode [path]"; false for a line it cannot read.
struct MappingLine {
    uintptr_t start = 0, end = 0;
    char perms[5] = {};
    bool hasPath = false;
};
bool ReadMappingLine(const char* line, MappingLine* out) {
    uintmax_t a = 0, b = 0, offset = 0, inode = 0;
    char device[16] = {};
    int used = 0;
    if (std::sscanf(line, "%jx-%jx %4s %jx %15s %ju%n", &a, &b, out->perms, &offset, device, &inode, &used) < 6 ||
        a >= b || b > UINTPTR_MAX)
        return false;
    out->start = uintptr_t(a);
    out->end = uintptr_t(b);
    const char* rest = line + used;
    while (*rest == ' ' || *rest == '\t') ++rest;
    out->hasPath = inode != 0 || (*rest != '\n' && *rest != '\0');
    return true;
}

} // namespace

size_t KeepCodeBuffersResident() {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    size_t pages = 0;
    char line[512];
    while (pageSize > 0 && std::fgets(line, sizeof line, maps)) {
        MappingLine m;
        if (!ReadMappingLine(line, &m) || m.hasPath || std::strcmp(m.perms, "rwxp") != 0 ||
            m.end - m.start > kCodeBufferCeiling)
            continue;
        if (madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_POPULATE_WRITE) == 0)
            pages += (m.end - m.start) / size_t(pageSize);
    }
    std::fclose(maps);
    return pages;
}

size_t KeepHeapResident() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, int(kHeapBlockCeiling));
    mallopt(M_TRIM_THRESHOLD, int(kHeapTrimThreshold));
    mallopt(M_TOP_PAD, int(kHeapReserve));
#endif
    FreeReserveInHeap();
    const long pageSize = sysconf(_SC_PAGESIZE);
    uintptr_t start = 0, end = 0;
    if (pageSize <= 0 || !FindHeap(&start, &end) || start % uintptr_t(pageSize) != 0) return 0;
    // Writing the pages is not ours to do (they hold other owners' blocks);
    // the system faults them in without touching their contents.
    if (madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_POPULATE_WRITE) != 0) return 0;
    return size_t(end - start) / size_t(pageSize);
}

} // namespace os
