// Memory hints for the large buffers of pictures.
#pragma once

#include <cstddef>

namespace marlevo {

// Tells the kernel that [data, data + size), about to be written whole, may
// be backed by huge pages, which saves most of the page faults of a buffer
// of tens of megabytes. A hint only: nothing changes when it is not taken.
void AdviseHugePages(void* data, size_t size);

}  // namespace marlevo
