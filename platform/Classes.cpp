/*
 * Provides memory-backed and descriptor-backed streams, string lists with name=value lookup and
 * line-break text, and components that own and notify each other. TStream's helpers turn short
 * reads and writes into exceptions and copy in bounded chunks. TComponent keeps an owner list and
 * two-way free-notification links; destruction tells both sets of components before the links are
 * dropped.
 */
#include "Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// Saves the position, seeks to the end for the size, then restores the position.
std::int64_t TStream::Size() {
  std::int64_t pos = Seek(0, soCurrent);
  std::int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t) { throw EStreamError("Stream does not support resizing"); }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // Read may return fewer bytes than asked; any shortfall throws, and a count of 0 never calls
  // Read.
  if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EStreamError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A count of 0 means the whole source from its start.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::int64_t done = 0;
  // The buffer holds between 1 byte and 64 KiB. For example, a count of 150000 is copied as 65536,
  // 65536 and 18928 bytes.
  std::vector<char> buf(std::size_t(std::min<std::int64_t>(std::max<std::int64_t>(count, 1), 65536)));
  while (done < count) {
    std::int64_t n = std::min<std::int64_t>(count - done, std::int64_t(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || pos_ >= std::int64_t(data_.size())) return 0;
  std::int64_t n = std::min<std::int64_t>(count, std::int64_t(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, std::size_t(n));
  pos_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Writing after a seek past the end grows the storage, and the resize fills the gap with zero
  // bytes.
  if (pos_ + count > std::int64_t(data_.size())) data_.resize(std::size_t(pos_ + count));
  std::memcpy(data_.data() + pos_, buffer, std::size_t(count));
  pos_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : std::int64_t(data_.size());
  // Clamped at 0 but not at the end; past the end Read returns 0 and Write extends the data.
  pos_ = std::max<std::int64_t>(0, base + offset);
  return pos_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  data_.resize(std::size_t(std::max<std::int64_t>(0, size)));
  // The position is pulled back when the data shrinks below it.
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& s) {
  // The whole source is read from its start, whatever its current position.
  s.SetPosition(0);
  std::int64_t n = s.Size();
  data_.assign(std::size_t(n), 0);
  if (n) s.ReadBuffer(data_.data(), n);
  pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead);
  LoadFromStream(f);
}

void TMemoryStream::SaveToStream(TStream& s) {
  if (!data_.empty()) s.WriteBuffer(data_.data(), std::int64_t(data_.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) {
  if (mode == fmCreate) {
    // fmCreate truncates an existing file; fmOpenRead opens it read-only, and every other mode
    // opens it read-write.
    fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw EFOpenError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  } else {
    fd_ = ::open(fileName.c_str(), (mode == fmOpenRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    // Loops over partial reads and retries on EINTR; at end of file or on error it returns what it
    // has, which ReadBuffer turns into an exception.
    ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, std::size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, std::size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, off_t(offset), whence);
  // Failure is returned as -1, not thrown.
  return r < 0 ? -1 : std::int64_t(r);
}

void TFileStream::SetSize(std::int64_t size) {
  if (::ftruncate(fd_, off_t(size)) != 0) throw EStreamError("Stream write error");
}

int TStringList::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[std::size_t(i)], s)) return i;
  return -1;
}

std::string TStringList::Names(int i) const {
  const std::string& s = (*this)[i];
  auto p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int i) const {
  const std::string& s = (*this)[i];
  auto p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[std::size_t(i)];
    auto p = s.find('=');
    // Splits at the first '=', so "a=b=c" has the name "a" and the value "b=c"; lines without '='
    // never match.
    if (p != std::string::npos && SameText(s.substr(0, p), name)) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string& name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

std::string TStringList::Text() const {
  std::string out;
  for (const auto& s : items_) {
    out += s;
    // Every line, the last included, ends with CRLF.
    out += "\r\n";
  }
  return out;
}

// Accepts CRLF, CR or LF. For example, "a\r\nb\n\nc" gives a, b, "" and c, and a trailing break
// adds no empty line, so SetText(Text()) gives back the same list.
void TStringList::SetText(const std::string& text) {
  items_.clear();
  std::size_t i = 0, n = text.size();
  while (i < n) {
    std::size_t j = i;
    while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
    items_.emplace_back(text, i, j - i);
    if (j < n && text[j] == '\r') {
      ++j;
      if (j < n && text[j] == '\n') ++j;
    } else if (j < n) {
      ++j;
    }
    i = j;
  }
}

void TStringList::LoadFromStream(TStream& s) {
  // Reads only from the current position to the end.
  std::int64_t n = s.Size() - s.Position();
  std::string text(std::size_t(std::max<std::int64_t>(n, 0)), '\0');
  if (n > 0) s.ReadBuffer(text.data(), n);
  SetText(text);
}

void TStringList::SaveToStream(TStream& s) const {
  std::string t = Text();
  s.WriteBuffer(t.data(), std::int64_t(t.size()));
}

void TStringList::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead);
  LoadFromStream(f);
}

void TStringList::SaveToFile(const std::string& fileName) const {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

// Runs once. It walks a copy because Notification handlers may change the list, then drops the
// link on both sides.
void TComponent::BeginDestroy() {
  if (destroying_) return;
  destroying_ = true;
  // Tell everyone who asked, then forget the links both ways.
  auto notifies = freeNotifies_;
  freeNotifies_.clear();
  for (TComponent* c : notifies) {
    c->Notification(this, opRemove);
    auto& theirs = c->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  }
}

TComponent::~TComponent() {
  BeginDestroy();
  // Owned components go first, the last created first.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    // owner_ is cleared before delete, and the child is already popped, so its destructor does not
    // notify or edit this list.
    c->owner_ = nullptr;
    delete c;
  }
  if (owner_) {
    // The owner passes opRemove to all its other components, which is how a query learns its
    // connection is gone.
    owner_->Notification(this, opRemove);
    owner_->RemoveComponent(this);
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  // Links both ways without duplicates, so either side's destruction tells the other.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
    freeNotifies_.push_back(other);
  if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
    other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
  other->freeNotifies_.erase(std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this),
                             other->freeNotifies_.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove)
    for (TComponent* c : components_) c->Notification(component, operation);
}

void TComponent::InsertComponent(TComponent* c) {
  components_.push_back(c);
  c->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
  c->owner_ = nullptr;
}
