/*
 * Holds an INI file as ordered sections, each with its lines in file order, so GetStrings writes
 * them back in that order. Reads find a section and then a key by linear, case-insensitive search,
 * and the first match wins. Writes change the first match or append a new section or key at the
 * end. UpdateFile rewrites the whole file under the name the constructor got.
 */
#include "IniFiles.h"

#include <sys/stat.h>

TMemIniFile::TMemIniFile(const std::string& fileName) : fileName_(fileName) {
  struct stat st {};
  // stat only tests that the file exists; a missing file leaves the INI empty.
  if (::stat(fileName.c_str(), &st) == 0) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    SetStrings(lines);
  }
}

void TMemIniFile::SetStrings(const TStringList& lines) {
  sections_.clear();
  Section* current = nullptr;
  for (const std::string& raw : lines) {
    std::string s = Trim(raw);
    // Blank and comment lines are not kept, so UpdateFile drops them.
    if (s.empty() || s[0] == ';') continue;
    // "[ Main ]" opens section "Main". A repeated name makes a second section, which Find never
    // reaches.
    if (s.front() == '[' && s.back() == ']' && s.size() >= 2) {
      sections_.push_back(Section{Trim(s.substr(1, s.size() - 2)), {}});
      // current is re-pointed after each push_back, which may move the vector's elements.
      current = &sections_.back();
      continue;
    }
    if (!current) continue;
    Line line;
    auto eq = s.find('=');
    // A line without "=" is kept whole as a keyless value; readers skip it, but GetStrings writes
    // it back.
    if (eq == std::string::npos) {
      line.value = s;
    } else {
      // The split is at the first "=": "a = b=c" gives key "a" and value "b=c".
      line.key = Trim(s.substr(0, eq));
      line.value = Trim(s.substr(eq + 1));
      line.hasKey = true;
    }
    current->lines.push_back(std::move(line));
  }
}

void TMemIniFile::GetStrings(TStringList& out) const {
  out.Clear();
  bool first = true;
  for (const Section& sec : sections_) {
    // Sections are separated by one blank line.
    if (!first) out.Add("");
    first = false;
    out.Add("[" + sec.name + "]");
    for (const Line& l : sec.lines) out.Add(l.hasKey ? l.key + "=" + l.value : l.value);
  }
}

const TMemIniFile::Section* TMemIniFile::Find(const std::string& section) const {
  for (const Section& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

TMemIniFile::Section* TMemIniFile::Find(const std::string& section) {
  // Reuses the const search and drops const from its result for this non-const object.
  return const_cast<Section*>(static_cast<const TMemIniFile*>(this)->Find(section));
}

const TMemIniFile::Line* TMemIniFile::FindKey(const std::string& section, const std::string& key) const {
  const Section* s = Find(section);
  if (!s) return nullptr;
  for (const Line& l : s->lines)
    if (l.hasKey && SameText(l.key, key)) return &l;
  return nullptr;
}

bool TMemIniFile::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindKey(section, key) != nullptr;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const Line* l = FindKey(section, key);
  return l ? l->value : def;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const Line* l = FindKey(section, key);
  // A value that is not a number gives def: "abc" with def 5 reads 5.
  return l ? StrToIntDef(l->value, def) : def;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // "1" or "-3" reads true, "0" false, and a non-number gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = Find(section);
  if (!s) {
    // A missing section is appended with the name as given.
    sections_.push_back(Section{section, {}});
    s = &sections_.back();
  }
  for (Line& l : s->lines)
    if (l.hasKey && SameText(l.key, key)) {
      l.value = value;
      return;
    }
  s->lines.push_back(Line{key, value, true});
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  // Booleans are stored as "1" and "0".
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::ReadSections(TStringList& out) const {
  out.Clear();
  for (const Section& s : sections_) out.Add(s.name);
}

void TMemIniFile::ReadSection(const std::string& section, TStringList& keys) const {
  keys.Clear();
  if (const Section* s = Find(section))
    for (const Line& l : s->lines)
      if (l.hasKey) keys.Add(l.key);
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStringList& out) const {
  out.Clear();
  if (const Section* s = Find(section))
    for (const Line& l : s->lines)
      if (l.hasKey) out.Add(l.key + "=" + l.value);
}

void TMemIniFile::EraseSection(const std::string& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (SameText(it->name, section)) {
      // Only the first match goes; the loop stops because erase invalidates the iterator.
      sections_.erase(it);
      return;
    }
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key) {
  if (Section* s = Find(section))
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
      if (it->hasKey && SameText(it->key, key)) {
        // As with sections, only the first matching key is removed.
        s->lines.erase(it);
        return;
      }
}

void TMemIniFile::UpdateFile() const {
  TStringList lines;
  GetStrings(lines);
  lines.SaveToFile(fileName_);
}
