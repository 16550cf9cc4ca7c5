// Streams, string lists and the component model (owner, name, removal notification).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SysUtils.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Horizontal text alignment of captions and labels.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Vertical placement of a text in its control.
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t p) { Seek(p, soBeginning); }
  std::int64_t Size();
  virtual void SetSize(std::int64_t size);
  // Exactly count bytes or EReadError "Stream read error".
  void ReadBuffer(void* buffer, std::int64_t count);
  // Exactly count bytes or EStreamError "Stream write error".
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from source (0: the whole source from its start); returns bytes copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class TMemoryStream : public TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  void Clear();
  void LoadFromStream(TStream& s);
  void LoadFromFile(const std::string& fileName);
  void SaveToStream(TStream& s);
  void SaveToFile(const std::string& fileName);
  const std::uint8_t* Memory() const { return data_.data(); }
  std::uint8_t* Memory() { return data_.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t pos_ = 0;
};

enum TFileMode { fmOpenRead, fmCreate, fmOpenReadWrite };

class TFileStream : public TStream {
 public:
  // EFOpenError "Cannot open file \"%s\"" / "Cannot create file \"%s\"" on failure.
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;

 private:
  int fd_ = -1;
};

// List of byte strings, with "Name=Value" helpers and text joined by CR LF.
class TStringList {
 public:
  TStringList() = default;
  int Count() const { return int(items_.size()); }
  const std::string& operator[](int i) const { return items_.at(std::size_t(i)); }
  std::string& operator[](int i) { return items_.at(std::size_t(i)); }
  int Add(const std::string& s) { items_.push_back(s); return Count() - 1; }
  void Insert(int index, const std::string& s) { items_.insert(items_.begin() + index, s); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  int IndexOf(const std::string& s) const;  // case-insensitive, as the classic list
  std::string Names(int i) const;
  std::string ValueFromIndex(int i) const;
  std::string Values(const std::string& name) const;
  int IndexOfName(const std::string& name) const;
  // Every line followed by a line break (CR LF).
  std::string Text() const;
  // Splits at CR LF, LF or CR.
  void SetText(const std::string& text);
  void LoadFromStream(TStream& s);
  void SaveToStream(TStream& s) const;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  const std::vector<std::string>& Items() const { return items_; }
  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<std::string> items_;
};

class TComponent;
using TNotifyEvent = std::function<void(TComponent* sender)>;

enum TOperation { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const { return components_.at(std::size_t(i)); }
  TComponent* FindComponent(const std::string& name) const;

  // Asks to be told (Notification with opRemove) when other is destroyed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  virtual void Notification(TComponent* component, TOperation operation);
  // Called once the owner has created and set up all its components.
  virtual void Loaded() {}
  bool Destroying() const { return destroying_; }

  void* Tag = nullptr;

 protected:
  // Derived destructors that must notify early call this first.
  void BeginDestroy();

 private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  bool destroying_ = false;
};
