#include "os/ProgramCode.h"

#include <cstdint>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace os {

namespace {

#ifndef MADV_POPULATE_READ
constexpr int MADV_POPULATE_READ = 22;
#endif

struct Pages {
    size_t pageSize;
    size_t mapped = 0;
};

// The first object the loader lists is the program itself.
int PrefaultFirstObject(dl_phdr_info* info, size_t, void* data) {
    Pages* pages = static_cast<Pages*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Writable segments are left alone: reading them in would only be
        // undone by the copy their first write makes.
        // Segments that cannot be read (execute-only code) are skipped too:
        // the fallback below reads them.
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) || !(ph.p_flags & PF_R) || ph.p_memsz == 0) continue;
        const uintptr_t start = (info->dlpi_addr + ph.p_vaddr) & ~uintptr_t(pages->pageSize - 1);
        const uintptr_t end = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
        const size_t length = size_t(end - start);
        if (madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_READ) != 0) {
            // Older systems: one read of every page maps it all the same.
            for (uintptr_t p = start; p < end; p += pages->pageSize) {
                (void)*reinterpret_cast<const volatile unsigned char*>(p);
            }
        }
        pages->mapped += (length + pages->pageSize - 1) / pages->pageSize;
    }
    return 1;
}

} // namespace

size_t PrefaultProgramCode() {
    const long size = sysconf(_SC_PAGESIZE);
    Pages pages{size > 0 ? size_t(size) : 4096};
    dl_iterate_phdr(PrefaultFirstObject, &pages);
    return pages.mapped;
}

} // namespace os
