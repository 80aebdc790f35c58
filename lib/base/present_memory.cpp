// Zeroed pages mapped present, failures through the new-handler.
#include "base/present_memory.h"

#include <sys/mman.h>

#include <new>

namespace base {
namespace {

// As operator new does: while the mapping fails, the new-handler is called
// (the program's ends the program); without one, std::bad_alloc.
std::uint8_t* MapPresent(std::size_t size) {
    for (;;) {
        void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (bytes != MAP_FAILED) return static_cast<std::uint8_t*>(bytes);
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

PresentMemory::PresentMemory(std::size_t size) : bytes_(MapPresent(size)), size_(size) {}

PresentMemory::~PresentMemory() { ::munmap(bytes_, size_); }

}  // namespace base
