/*
 * Wraps zlib so the skin loader can inflate and pack skin data through the ordinary TStream
 * interface. Each wrapper owns a bsZStreamState whose z_stream is set up in its constructor and
 * torn down in its destructor. Compression pushes caller bytes through deflate and empties the
 * 4,096-byte out block into dest_ whenever it fills; Finish drains the rest. Decompression refills
 * in_ from source_ on demand and inflates straight into the caller's buffer, so seeking can only
 * move forward.
 */
#include "bsSkinZLib.h"

#include <zlib.h>

#include <cstring>

// The out block is used only by compression; decompression inflates into the caller's buffer and
// keeps its input in in_.
struct bsZStreamState {
  z_stream s;
  std::uint8_t out[4096];
};

namespace {
constexpr int kBlock = 4096;
}

// ---- compression -------------------------------------------------------------------------------

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest)
    : dest_(dest), z_(std::make_unique<bsZStreamState>()) {
  // Zeroing leaves zalloc, zfree and opaque null, so zlib uses its default allocators.
  std::memset(&z_->s, 0, sizeof z_->s);
  if (deflateInit(&z_->s, int(level)) != Z_OK) throw ECompressionError("error");
  z_->s.next_out = z_->out;
  z_->s.avail_out = kBlock;
}

TCompressionStream::~TCompressionStream() { deflateEnd(&z_->s); }

void TCompressionStream::FlushOut() {
  // Writes only the filled part of the block: with avail_out 96, that is 4,000 bytes.
  dest_.WriteBuffer(z_->out, kBlock - std::int64_t(z_->s.avail_out));
  z_->s.next_out = z_->out;
  z_->s.avail_out = kBlock;
}

std::int64_t TCompressionStream::Read(void*, std::int64_t) {
  throw EInvalidOperation("Invalid stream operation");
}

std::int64_t TCompressionStream::Write(const void* buffer, std::int64_t count) {
  if (finished_) throw EInvalidOperation("Invalid stream operation");
  if (count <= 0) return 0;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::int64_t left = count;
  while (left > 0) {
    // avail_in is a uInt, so large writes are split into chunks of at most 1 GiB; a 3 GiB write
    // takes three passes.
    uInt chunk = uInt(std::min<std::int64_t>(left, 1 << 30));
    z_->s.next_in = const_cast<Bytef*>(p);
    z_->s.avail_in = chunk;
    while (z_->s.avail_in > 0) {
      if (deflate(&z_->s, Z_NO_FLUSH) < 0) throw ECompressionError("error");
      if (z_->s.avail_out == 0) FlushOut();
    }
    p += chunk;
    left -= chunk;
  }
  written_ += count;
  return count;
}

std::int64_t TCompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soCurrent) return written_;
  throw EInvalidOperation("Invalid stream operation");
}

void TCompressionStream::Finish() {
  if (finished_) return;
  z_->s.next_in = nullptr;
  z_->s.avail_in = 0;
  for (;;) {
    int rc = deflate(&z_->s, Z_FINISH);
    // Z_BUF_ERROR only means deflate made no progress this call; the loop then flushes and
    // retries.
    if (rc < 0 && rc != Z_BUF_ERROR) throw ECompressionError("error");
    if (z_->s.avail_out == 0) {
      FlushOut();
      continue;
    }
    if (rc == Z_STREAM_END) break;
  }
  // Sends the last, partly filled block.
  if (z_->s.avail_out < unsigned(kBlock)) FlushOut();
  finished_ = true;
}

// ---- decompression -----------------------------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream& source)
    : source_(source), z_(std::make_unique<bsZStreamState>()) {
  std::memset(&z_->s, 0, sizeof z_->s);
  if (inflateInit(&z_->s) != Z_OK) throw EDecompressionError("compression error");
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&z_->s); }

std::int64_t TDecompressionStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || ended_) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count && !ended_) {
    if (z_->s.avail_in == 0) {
      std::int64_t n = source_.Read(in_, kBlock);
      if (n <= 0) break;  // the data ended early: the output ends here
      z_->s.next_in = in_;
      z_->s.avail_in = uInt(n);
    }
    // Caps the request to fit avail_out's uInt.
    uInt want = uInt(std::min<std::int64_t>(count - done, 1 << 30));
    z_->s.next_out = out + done;
    z_->s.avail_out = want;
    int rc = inflate(&z_->s, Z_NO_FLUSH);
    done += want - z_->s.avail_out;
    if (rc == Z_STREAM_END) {
      ended_ = true;
    } else if (rc == Z_NEED_DICT || (rc < 0 && rc != Z_BUF_ERROR)) {
      throw EDecompressionError("compression error");
    }
  }
  produced_ += done;
  return done;
}

std::int64_t TDecompressionStream::Write(const void*, std::int64_t) {
  throw EInvalidOperation("Invalid stream operation");
}

std::int64_t TDecompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // Reads and discards in blocks; returns the position actually reached, which falls short if the
  // data ends first.
  if (origin == soCurrent && offset >= 0) {
    std::uint8_t scratch[kBlock];
    while (offset > 0) {
      std::int64_t n = Read(scratch, std::min<std::int64_t>(offset, kBlock));
      if (n <= 0) break;
      offset -= n;
    }
    return produced_;
  }
  // Absolute seeks work only forward: with 100 bytes produced, Seek(150, soBeginning) skips 50.
  if (origin == soBeginning && offset >= produced_) return Seek(offset - produced_, soCurrent);
  throw EDecompressionError("Invalid stream operation");
}
