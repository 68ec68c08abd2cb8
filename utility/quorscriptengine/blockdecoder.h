#pragma once
// Decodes the solid blocks of an opened 7z archive on worker threads, ahead of the
// thread that writes their entries. Blocks are decoded in the order their entries
// come, at most kBlocksAhead beyond the one being written and within a budget of
// decoded bytes held (a larger block is decoded alone once its entries come); the calling
// thread receives each entry's bytes, or the code that SzArEx_Extract would give for
// it, in entry order.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "7z.h"

class BlockDecoder {
 public:
  // db: an opened archive, unchanged while the decoder lives; stream: the archive's
  // input, read by nothing else meanwhile. Starts decoding the first blocks at once.
  // Throws std::bad_alloc when its tables cannot be made.
  BlockDecoder(const CSzArEx& db, ISeekInStreamPtr stream);
  // Stops the workers (a block being decoded ends at its next read) and frees every block.
  ~BlockDecoder();
  BlockDecoder(const BlockDecoder&) = delete;
  BlockDecoder& operator=(const BlockDecoder&) = delete;

  // The bytes of file entry index, file entries being asked for in archive order; they
  // stay valid until an entry of another block is asked for. Waits for the entry's
  // block. Returns SZ_OK, SZ_ERROR_MEM, SZ_ERROR_CRC (the bytes are not those stored),
  // or the code of the block's decoding (a damaged block at its first entry).
  SRes Get(UInt32 index, const Byte** bytes, size_t* size);

  // The bytes of entry index, and of those before it in its block, are not needed any
  // more: their memory may be given back.
  void Done(UInt32 index);

 private:
  enum class State { kWaiting, kDecoding, kReady };
  struct Block {
    UInt32 folder;
    UInt64 size;  // unpacked
    State state = State::kWaiting;
    SRes result = SZ_OK;
    Byte* data = nullptr;        // committed pages, given back from the start by Done
    size_t released = 0;         // bytes at the start given back
    UInt32 badEntry = 0xFFFFFFFF;  // the first entry whose bytes fail their check
    SRes badResult = SZ_OK;
  };
  // One thread's way into the archive: its own position and look buffer over input_.
  struct Reader {
    ISeekInStream vt;  // first, so that the stream is the reader
    BlockDecoder* owner;
    UInt64 position;
    CLookToRead2 look;
  };

  void Work(Reader* reader);
  bool CanStart() const;
  void Decode(Block& block, Reader* reader);
  void FindBadEntry(Block& block) const;
  void Release(Block& block);
  SRes ReadAt(UInt64* position, void* buffer, size_t* size);
  SRes SizeOfInput(UInt64* size);
  static SRes ReaderRead(ISeekInStreamPtr p, void* buffer, size_t* size);
  static SRes ReaderSeek(ISeekInStreamPtr p, Int64* position, ESzSeek origin);

  const CSzArEx& db_;
  ISeekInStreamPtr input_;
  std::mutex inputLock_;  // one read of input_ at a time (a seek and a read)
  std::atomic<bool> stopping_{false};

  std::vector<Block> blocks_;       // in the order their entries come
  std::vector<size_t> blockOf_;     // folder index -> index in blocks_
  std::vector<Reader*> readers_;    // one per worker, and one for the calling thread
  std::vector<std::thread> workers_;
  std::mutex lock_;                 // guards the fields below and the blocks' states
  std::condition_variable changed_;
  size_t cursor_ = 0;  // the block whose entries are being written
  size_t next_ = 0;    // the next block to start
  UInt64 held_ = 0;    // bytes of the blocks started and not yet given back
};
