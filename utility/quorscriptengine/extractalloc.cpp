/*
 * Serves the SDK's memory requests from the process heap and writes a debug line when one fails.
 * Blocks from HeapAllocator go back through HeapRelease, which accepts null, so cleanup code needs
 * no test of its own.
 */
#include "utility/quorscriptengine/extractalloc.h"

#include <windows.h>

#include "utility/base/debugchannel.h"

namespace {

void* HeapAllocator(ISzAllocPtr, size_t size) {
  if (!size) return nullptr;
  void* block = HeapAlloc(GetProcessHeap(), 0, size);
  if (!block) DebugAllocationFailed(size);
  return block;
}

void HeapRelease(ISzAllocPtr, void* block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

const ISzAlloc kExtractAlloc = {HeapAllocator, HeapRelease};

void DebugAllocationFailed(UInt64 size) {
  if (size)
    DebugLine(L"UnCompress: %I64u bytes could not be allocated!\r\n", size);
  else
    DebugLine(L"UnCompress: memory could not be allocated!\r\n");
}
