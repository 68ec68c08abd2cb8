#pragma once
// The memory of an extraction: the SDK's allocator pair over the process heap (a
// request of 0 bytes gives no block), and the debug line of an allocation that fails.
#include "7zTypes.h"

extern const ISzAlloc kExtractAlloc;

// "UnCompress: %I64u bytes could not be allocated!" (size 0: the size is not known).
void DebugAllocationFailed(UInt64 size);
