/*
 * Unpacks an archive's solid blocks in memory while the calling thread uses their entries. The
 * constructor lists the blocks in entry order and starts the workers; a worker takes the block at
 * next_, decodes and checks it with lock_ released, then marks it ready and signals changed_. Get
 * moves cursor_ to the block asked for and waits until it is ready. Done gives back used pages,
 * which lowers held_ and may let a worker start another block.
 */
#include "utility/quorscriptengine/blockdecoder.h"

#include <new>
#include <system_error>

#include "7zCrc.h"
#include "utility/quorscriptengine/extractalloc.h"

namespace {

const size_t kWorkers = 3;
const size_t kBlocksAhead = 3;
// Decoded bytes held at once, of the block being written (less what its written entries
// gave back) and of the blocks ahead: two and a quarter blocks of the payload's 16 MB cap.
const UInt64 kBytesHeld = UInt64(36) << 20;
const size_t kLookBufferSize = static_cast<size_t>(1) << 18;
const size_t kPage = 4096;
const size_t kReleaseStep = static_cast<size_t>(1) << 20;  // pages given back at a time
const size_t kNoBlock = static_cast<size_t>(-1);
const UInt32 kNoFolder = static_cast<UInt32>(-1);

}  // namespace

BlockDecoder::BlockDecoder(const CSzArEx& db, ISeekInStreamPtr stream) : db_(db), input_(stream) {
  blockOf_.assign(db.db.NumFolders, kNoBlock);
  // Entries without a folder have no bytes and add no block. A folder is listed at its first
  // entry, so blocks_ follows entry order.
  for (UInt32 i = 0; i < db.NumFiles; ++i) {
    const UInt32 folder = db.FileToFolder[i];
    if (folder == kNoFolder || blockOf_[folder] != kNoBlock) continue;
    blockOf_[folder] = blocks_.size();
    Block block;
    block.folder = folder;
    block.size = SzAr_GetFolderUnpackSize(&db.db, folder);
    blocks_.push_back(block);
  }
  // One reader for the calling thread, one per worker; no workers for a single block.
  const size_t workers = blocks_.size() > 1 ? kWorkers : 0;
  readers_.reserve(workers + 1);
  workers_.reserve(workers);  // nothing below throws once a thread runs
  for (size_t n = 0; n <= workers; ++n) {
    Reader* reader = new (std::nothrow) Reader();
    Byte* buffer = static_cast<Byte*>(ISzAlloc_Alloc(&kExtractAlloc, kLookBufferSize));
    // A failed allocation ends the loop early: with one reader there are no workers and the
    // calling thread decodes; with none, Get returns SZ_ERROR_MEM.
    if (!reader || !buffer) {
      if (!reader) DebugAllocationFailed(sizeof(Reader));
      ISzAlloc_Free(&kExtractAlloc, buffer);
      delete reader;
      break;
    }
    reader->vt.Read = ReaderRead;
    reader->vt.Seek = ReaderSeek;
    reader->owner = this;
    reader->position = 0;
    LookToRead2_CreateVTable(&reader->look, False);
    reader->look.realStream = &reader->vt;
    reader->look.buf = buffer;
    reader->look.bufSize = kLookBufferSize;
    readers_.push_back(reader);
  }
  for (size_t n = 1; n < readers_.size(); ++n) {
    try {
      workers_.emplace_back([this, n] {
        try {
          Work(readers_[n]);
        } catch (...) {  // nothing may leave a thread's entry
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer workers; with none, the calling thread decodes
    }
  }
}

BlockDecoder::~BlockDecoder() {
  {
    // Set under lock_ so that a worker between its test and its sleep cannot miss the wake-up. The
    // joins precede all freeing, since a worker may still be writing into its block.
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (Block& block : blocks_) Release(block);
  for (Reader* reader : readers_) {
    ISzAlloc_Free(&kExtractAlloc, reader->look.buf);
    delete reader;
  }
}

// Called with lock_ held. With 16 MB blocks, the current one and the next hold 32 MB; a third
// would make 48, so it waits until Done has given back 12. The block at cursor_ skips the budget,
// or Get would wait forever for one above 36 MB.
bool BlockDecoder::CanStart() const {
  if (next_ >= blocks_.size()) return false;
  if (next_ <= cursor_) return true;  // the calling thread waits for it
  return next_ - cursor_ <= kBlocksAhead && held_ + blocks_[next_].size <= kBytesHeld;
}

void BlockDecoder::Work(Reader* reader) {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || CanStart(); });
    if (stopping_) return;
    Block& block = blocks_[next_++];
    block.state = State::kDecoding;
    held_ += block.size;
    lock.unlock();
    Decode(block, reader);
    lock.lock();
    block.state = State::kReady;
    changed_.notify_all();
  }
}

void BlockDecoder::Decode(Block& block, Reader* reader) {
  // With a 32-bit size_t, 0x100000010 would shrink to 0x10; the comparison catches that before too
  // small a buffer is allocated.
  const size_t size = static_cast<size_t>(block.size);
  if (size != block.size) {  // more than the address space
    DebugAllocationFailed(block.size);
    block.result = SZ_ERROR_MEM;
    return;
  }
  if (size) {
    block.data = static_cast<Byte*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!block.data) {
      DebugAllocationFailed(size);
      block.result = SZ_ERROR_MEM;
      return;
    }
  }
  LookToRead2_INIT(&reader->look);
  block.result = SzAr_DecodeFolder(&db_.db, block.folder, &reader->look.vt, db_.dataPos, block.data,
                                   size, &kExtractAlloc);
  if (block.result == SZ_OK) FindBadEntry(block);
}

// The checks SzArEx_Extract makes of each entry, made here once the block is decoded.
void BlockDecoder::FindBadEntry(Block& block) const {
  const UInt32 first = db_.FolderToFile[block.folder];
  const UInt64 start = db_.UnpackPositions[first];
  for (UInt32 i = first; i < db_.NumFiles; ++i) {
    const UInt32 folder = db_.FileToFolder[i];
    if (folder == kNoFolder) continue;
    if (folder != block.folder) break;
    const UInt64 offset = db_.UnpackPositions[i] - start;
    const UInt64 size = SzArEx_GetFileSize(&db_, i);
    SRes bad = SZ_OK;
    // The range is tested before the CRC reads the bytes: in a block of 100, an entry of 20 at
    // offset 90 would end at 110 and fails.
    if (offset + size > block.size)
      bad = SZ_ERROR_FAIL;
    else if (SzBitWithVals_Check(&db_.CRCs, i) &&
             CrcCalc(block.data + offset, static_cast<size_t>(size)) != db_.CRCs.Vals[i])
      bad = SZ_ERROR_CRC;
    if (bad != SZ_OK) {
      block.badEntry = i;
      block.badResult = bad;
      return;
    }
  }
}

void BlockDecoder::Release(Block& block) {
  // MEM_RELEASE with size 0 frees the whole reservation, including pages Done has decommitted.
  if (block.data) VirtualFree(block.data, 0, MEM_RELEASE);
  block.data = nullptr;
}

SRes BlockDecoder::Get(UInt32 index, const Byte** bytes, size_t* size) {
  *bytes = nullptr;
  *size = 0;
  const UInt32 folder = db_.FileToFolder[index];
  if (folder == kNoFolder) return SZ_OK;
  const size_t k = blockOf_[folder];
  std::unique_lock<std::mutex> lock(lock_);
  if (k < cursor_) return SZ_ERROR_FAIL;  // entries of a block are consecutive in the archive
  if (k != cursor_) {
    Block& done = blocks_[cursor_];
    // A block still being decoded is left to the destructor, as a worker is writing into it. held_
    // drops only by what Done has not yet subtracted: 16 MB with 10 given back takes off 6.
    if (done.state == State::kReady) {
      held_ -= done.size - done.released;
      Release(done);
    }
    cursor_ = k;
    changed_.notify_all();
  }
  Block& block = blocks_[k];
  // Without workers, as for an archive of one block, the calling thread decodes here with reader
  // 0.
  if (block.state == State::kWaiting && (workers_.empty() || readers_.empty())) {
    if (readers_.empty()) return SZ_ERROR_MEM;
    next_ = k + 1;
    block.state = State::kDecoding;
    held_ += block.size;
    lock.unlock();
    Decode(block, readers_[0]);
    lock.lock();
    block.state = State::kReady;
  }
  changed_.wait(lock, [&block] { return block.state == State::kReady; });
  if (block.result != SZ_OK) return block.result;
  if (index == block.badEntry) return block.badResult;
  const UInt64 offset = db_.UnpackPositions[index] - db_.UnpackPositions[db_.FolderToFile[folder]];
  *bytes = block.data + offset;
  *size = static_cast<size_t>(SzArEx_GetFileSize(&db_, index));
  return SZ_OK;
}

void BlockDecoder::Done(UInt32 index) {
  const UInt32 folder = db_.FileToFolder[index];
  if (folder == kNoFolder) return;
  Block& block = blocks_[blockOf_[folder]];  // ready: its entry was handed out
  if (!block.data) return;
  const UInt64 end = db_.UnpackPositions[index + 1] - db_.UnpackPositions[db_.FolderToFile[folder]];
  // Rounded down to keep the page shared with the next entry. An end of 2,500,000 gives 2,498,560,
  // which is decommitted; a following end of 3,000,000 gives 2,998,272, less than 1 MB further, so
  // it waits for a later call.
  const size_t upTo = static_cast<size_t>(end) & ~(kPage - 1);
  if (upTo < block.released + kReleaseStep) return;
  // The pages go back before held_ falls, so a worker cannot allocate against memory still in use.
  VirtualFree(block.data + block.released, upTo - block.released, MEM_DECOMMIT);
  std::lock_guard<std::mutex> lock(lock_);
  held_ -= upTo - block.released;
  block.released = upTo;
  changed_.notify_all();
}

SRes BlockDecoder::ReadAt(UInt64* position, void* buffer, size_t* size) {
  std::lock_guard<std::mutex> lock(inputLock_);
  // This is how a long decode is cut short: the read error makes SzAr_DecodeFolder return, and the
  // destructor's join can finish.
  if (stopping_) {
    *size = 0;
    return SZ_ERROR_READ;
  }
  // The readers share input_, so each read first seeks to its reader's own position; that position
  // then advances by the bytes actually read.
  Int64 at = static_cast<Int64>(*position);
  SRes res = ISeekInStream_Seek(input_, &at, SZ_SEEK_SET);
  if (res == SZ_OK) res = ISeekInStream_Read(input_, buffer, size);
  if (res == SZ_OK) *position += *size;
  return res;
}

SRes BlockDecoder::SizeOfInput(UInt64* size) {
  std::lock_guard<std::mutex> lock(inputLock_);
  Int64 end = 0;
  SRes res = ISeekInStream_Seek(input_, &end, SZ_SEEK_END);
  *size = static_cast<UInt64>(end);
  return res;
}

SRes BlockDecoder::ReaderRead(ISeekInStreamPtr p, void* buffer, size_t* size) {
  Reader* reader = reinterpret_cast<Reader*>(const_cast<ISeekInStream*>(p));
  return reader->owner->ReadAt(&reader->position, buffer, size);
}

// Moves only this reader's position; input_ is touched just to learn its size. In an input of 1000
// bytes, -32 from the end gives 968, the unsigned sum wrapping round to the right value.
SRes BlockDecoder::ReaderSeek(ISeekInStreamPtr p, Int64* position, ESzSeek origin) {
  Reader* reader = reinterpret_cast<Reader*>(const_cast<ISeekInStream*>(p));
  UInt64 base = 0;
  switch (origin) {
    case SZ_SEEK_SET: break;
    case SZ_SEEK_CUR: base = reader->position; break;
    case SZ_SEEK_END: {
      SRes res = reader->owner->SizeOfInput(&base);
      if (res != SZ_OK) return res;
      break;
    }
    default: return ERROR_INVALID_PARAMETER;
  }
  reader->position = base + static_cast<UInt64>(*position);
  *position = static_cast<Int64>(reader->position);
  return SZ_OK;
}
