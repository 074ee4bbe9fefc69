// Heap allocation for the dialogues: failure is a null pointer, never an
// exception, so each dialogue can report it its own way.
#include <new>
#include <unistd.h>

#include "vuko/vuko.h"

plat::fault_point vuko_alloc_fault;

std::unique_ptr<std::uint8_t[]> vuko_alloc(std::size_t bytes) {
  if (vuko_alloc_fault.fails()) return nullptr;
  try {
    return std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

long vuko_free_bytes() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? pages * page_size : 0;
}
