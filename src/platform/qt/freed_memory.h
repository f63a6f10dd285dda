// Giving the heap that the program freed back to the system.
#pragma once

namespace merovan::platform::qt {

/// glibc keeps freed heap for the next allocations, as much of it as lies below the newest allocation
/// still in use; this returns every free page of it.
void returnFreedHeap();

}  // namespace merovan::platform::qt
