// In-memory INI file: sections of "key=value" lines, names matched without regard to case.
#pragma once
#include <string>
#include <vector>

#include "Classes.h"

class TMemIniFile {
 public:
  TMemIniFile() = default;
  // Loads the file when it exists; a missing file gives an empty INI.
  explicit TMemIniFile(const std::string& fileName);

  const std::string& FileName() const { return fileName_; }
  // Parses text lines: each trimmed; blank and ";" lines skipped; "[name]" opens a section;
  // "key = value" has the blanks around its first "=" removed; lines before the first section
  // are dropped.
  void SetStrings(const TStringList& lines);
  void GetStrings(TStringList& lines) const;
  void Clear() { sections_.clear(); }

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Any integer but 0 is true (the classic rule); skins apply their own stricter rule.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void ReadSections(TStringList& out) const;
  void ReadSection(const std::string& section, TStringList& keys) const;
  // "key=value" lines of the section.
  void ReadSectionValues(const std::string& section, TStringList& out) const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);
  // Writes the INI back to its file.
  void UpdateFile() const;

 private:
  struct Line {
    std::string key;    // empty when the line has no "="
    std::string value;  // the whole line when it has no "="
    bool hasKey = false;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  const Section* Find(const std::string& section) const;
  Section* Find(const std::string& section);
  const Line* FindKey(const std::string& section, const std::string& key) const;

  std::string fileName_;
  std::vector<Section> sections_;
};
