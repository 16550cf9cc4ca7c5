// zlib stream wrapper: a compression stream that writes deflate output (zlib format) to a
// destination stream, and a decompression stream that inflates from a source stream on reads.
#pragma once
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"

POINTZERO_EXCEPTION(EZlibError, Exception);
// A negative zlib code while deflating; message "error".
POINTZERO_EXCEPTION(ECompressionError, EZlibError);
// A negative zlib code while inflating (other than running out of input); message "compression error".
POINTZERO_EXCEPTION(EDecompressionError, EZlibError);

enum class TCompressionLevel : int { None = 0, Fastest = 1, Default = -1, Max = 9 };

struct bsZStreamState;  // zlib's stream record, kept out of this header

// Write-only. Output goes to dest in 4,096-byte blocks; Finish() ends the zlib stream and writes
// what remains. Destroying the stream without Finish() abandons the output (it stays incomplete):
// errors of the last write must reach the caller, and a destructor cannot pass them on.
class TCompressionStream : public TStream {
 public:
  TCompressionStream(TCompressionLevel level, TStream& dest);
  ~TCompressionStream() override;
  TCompressionStream(const TCompressionStream&) = delete;
  TCompressionStream& operator=(const TCompressionStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;  // EInvalidOperation
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  // Only Seek(0, soCurrent): the number of uncompressed bytes written so far.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void Finish();

 private:
  void FlushOut();
  TStream& dest_;
  std::unique_ptr<bsZStreamState> z_;
  bool finished_ = false;
  std::int64_t written_ = 0;
};

// Read-only. Reads the source 4,096 bytes at a time from its current position. Data that ends
// before the zlib stream does is not an error: reads then simply return 0.
class TDecompressionStream : public TStream {
 public:
  explicit TDecompressionStream(TStream& source);
  ~TDecompressionStream() override;
  TDecompressionStream(const TDecompressionStream&) = delete;
  TDecompressionStream& operator=(const TDecompressionStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;  // EInvalidOperation
  // Seek(0, soCurrent) gives the bytes inflated so far; forward seeks from the current position
  // inflate and drop. Anything else raises EDecompressionError.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

 private:
  TStream& source_;
  std::unique_ptr<bsZStreamState> z_;
  std::uint8_t in_[4096];
  bool ended_ = false;
  std::int64_t produced_ = 0;
};
