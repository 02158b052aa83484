/*
 * Tunes glibc's malloc; with other C libraries it does nothing.
 */
#include "platform/MemoryReuse.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Blocks under 16 MiB come from the reusable heap.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

} // namespace platform
