// Giving the heap that the program freed back to the system.
#include "platform/qt/freed_memory.h"

#include <malloc.h>

namespace merovan::platform::qt {

void returnFreedHeap() {
  malloc_trim(0);
}

}  // namespace merovan::platform::qt
