/*
 * Converts skin values to and from their INI text, and reads INI text into per-section key tables
 * that ignore letter case. It also describes skin objects and the popup and hint windows as key
 * lists. TbsIniKeyReader answers each key walk from a hash table filled once from a section.
 * TbsIniKeyWriter writes each key straight to a TMemIniFile. TbsIniSections parses a whole file
 * into one reader per section. Each description's DefineKeys drives both reading and writing, so
 * the keys and their order match in both directions.
 */
#include "bsDataObjects.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// ---- value types --------------------------------------------------------------------------------

namespace {

// Splits value into exactly n parts of digits; surplus parts are ignored.
void ReadNumberParts(const std::string& value, int* out, int n) {
  // Room for four parts; the callers here ask for two or four.
  std::string parts[4];
  int k = 0;
  for (char c : value) {
    if (c == ',') {
      // With n = 4 and "1,2,3,4,5", the fourth comma raises k to 4 and stops the scan, so "5" is
      // never read.
      if (++k >= n) break;
    } else if (c >= '0' && c <= '9') {
      parts[k] += c;
    }
  }
  for (int i = 0; i < n; ++i) out[i] = StrToInt(parts[i]);
}

// A lower-case word and the enum value it names.
struct Word {
  const char* text;
  int value;
};

// Lookups compare exact case, so a file value such as "mkGradient" matches no row and falls back.
constexpr Word kMorphKinds[] = {{"mkdefault", mkDefault},         {"mkgradient", mkGradient},
                                {"mkleftgradient", mkLeftGradient}, {"mkrightgradient", mkRightGradient},
                                {"mkleftslide", mkLeftSlide},       {"mkrightslide", mkRightSlide},
                                {"mkpush", mkPush}};
constexpr Word kEffects[] = {{"iebrightness", ieBrightness}, {"iedarkness", ieDarkness},
                             {"iegrayscale", ieGrayScale},   {"ienoise", ieNoise},
                             {"iesplitblur", ieSplitBlur},   {"ieinvert", ieInvert}};
constexpr Word kCommands[] = {{"cmclose", cmClose},     {"cmmaximize", cmMaximize},
                              {"cmminimize", cmMinimize}, {"cmsysmenu", cmSysMenu},
                              {"cmdefault", cmDefault},   {"cmrollup", cmRollUp},
                              {"cmminimizetotray", cmMinimizeToTray}};

template <std::size_t N>
int WordValue(const Word (&table)[N], const std::string& s, int fallback) {
  for (const Word& w : table)
    if (s == w.text) return w.value;
  return fallback;
}

template <std::size_t N>
std::string WordText(const Word (&table)[N], int value) {
  for (const Word& w : table)
    if (w.value == value) return w.text;
  return std::string();
}

}  // namespace

TPoint bsStrToPoint(const std::string& value) {
  int v[2];
  ReadNumberParts(value, v, 2);
  // "3,4" becomes X 3, Y 4.
  return TPoint{v[0], v[1]};
}

TRect bsStrToRect(const std::string& value) {
  int v[4];
  ReadNumberParts(value, v, 4);
  // Parts in the order left, top, right, bottom, the order bsRectToStr writes them.
  return TRect{v[0], v[1], v[2], v[3]};
}

// Writes "X,Y" without spaces, so {3,4} becomes "3,4".
std::string bsPointToStr(const TPoint& p) { return IntToStr(p.X) + "," + IntToStr(p.Y); }

std::string bsRectToStr(const TRect& r) {
  return IntToStr(r.Left) + "," + IntToStr(r.Top) + "," + IntToStr(r.Right) + "," + IntToStr(r.Bottom);
}

TFontStyles bsStrToFontStyles(const std::string& value) {
  TFontStyles s = 0;
  // Each style is a substring test, so separator and order do not matter: "fsitalic fsbold" gives
  // bold and italic. Case does matter, and an empty value gives no styles.
  if (value.find("fsbold") != std::string::npos) s |= fsBold;
  if (value.find("fsitalic") != std::string::npos) s |= fsItalic;
  if (value.find("fsunderline") != std::string::npos) s |= fsUnderline;
  if (value.find("fsstrikeout") != std::string::npos) s |= fsStrikeOut;
  return s;
}

std::string bsFontStylesToStr(TFontStyles styles) {
  static const Word words[] = {{"fsbold", fsBold}, {"fsitalic", fsItalic}, {"fsunderline", fsUnderline},
                               {"fsstrikeout", fsStrikeOut}};
  std::string r;
  // Words come out comma-separated in the fixed order bold, italic, underline, strikeout. Italic
  // plus bold gives "fsbold,fsitalic", and no styles gives "".
  for (const Word& w : words)
    if (styles & unsigned(w.value)) {
      if (!r.empty()) r += ",";
      r += w.text;
    }
  return r;
}

TAlignment bsStrToAlignment(const std::string& value) {
  if (value == "tacenter") return taCenter;
  if (value == "taleftjustify") return taLeftJustify;
  // Any other word, including the empty string, gives taRightJustify.
  return taRightJustify;
}

std::string bsAlignmentToStr(TAlignment a) {
  switch (a) {
    case taLeftJustify: return "taleftjustify";
    case taRightJustify: return "tarightjustify";
    // Each value that bsStrToAlignment distinguishes is written back as the word it reads.
    default: return "tacenter";
  }
}

TbsMorphKind bsStrToMorphKind(const std::string& value) {
  return TbsMorphKind(WordValue(kMorphKinds, value, mkDefault));
}
std::string bsMorphKindToStr(TbsMorphKind k) { return WordText(kMorphKinds, k); }

TbsInactiveEffect bsStrToInactiveEffect(const std::string& value) {
  // An unknown word gives ieGrayScale, while TbsIniKeyReader::Effect gives ieBrightness for an
  // absent key.
  return TbsInactiveEffect(WordValue(kEffects, value, ieGrayScale));
}
std::string bsInactiveEffectToStr(TbsInactiveEffect e) { return WordText(kEffects, e); }

TbsStdCommand bsStrToCommand(const std::string& value) {
  // An unknown word gives cmMinimizeToTray, while TbsIniKeyReader::Command gives cmDefault for an
  // absent key.
  return TbsStdCommand(WordValue(kCommands, value, cmMinimizeToTray));
}
std::string bsCommandToStr(TbsStdCommand c) { return WordText(kCommands, c); }

// ---- key walk -----------------------------------------------------------------------------------

void TbsSkinKeys::FontGroup(std::string& name, int& height, TFontStyles& style, TColor& color) {
  // The defaults match the font group initialisers in the description classes: "Arial", 14, no
  // style, colour 0.
  String("fontname", name, "Arial");
  Integer("fontheight", height, 14);
  FontStyle("fontstyle", style);
  Color("fontcolor", color, 0);
}

namespace {
// A byte in this range starts a two-byte pair, and the byte after it is compared without case
// folding.
inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline unsigned char FoldedAt(std::string_view s, std::size_t i, bool trail) {
  const unsigned char c = (unsigned char)s[i];
  // Only ASCII a to z are folded, and only when the byte is not the second of a pair.
  return !trail && c >= 'a' && c <= 'z' ? (unsigned char)(c - 'a' + 'A') : c;
}
}  // namespace

// Names that match have equal hashes: every byte is hashed with its 0x20 bit set, which maps
// both cases of a letter together (and a few other pairs, which the comparison then tells apart).
std::size_t TbsIniNameHash::operator()(std::string_view name) const {
  // The length is mixed in first, so the hash depends on it as well as on the bytes.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t w;
    // memcpy reads eight bytes with no alignment requirement. Byte order follows the machine,
    // which is the same for every call in one run.
    std::memcpy(&w, name.data() + i, 8);
    // 'A' (0x41) and 'a' (0x61) both enter the hash as 0x61 here.
    h = (h ^ (w | 0x2020202020202020ull)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t tail = 0;
  // The last zero to seven bytes are packed eight bits apart, lowest first, with the same fold.
  for (std::size_t k = 0; i < name.size(); ++i, k += 8) tail |= std::uint64_t((unsigned char)name[i] | 0x20) << k;
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return std::size_t(h ^ (h >> 29));
}

bool TbsIniNameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldedAt(a, i, trail) != FoldedAt(b, i, trail)) return false;
    // Only a's byte sets the pair state. The two bytes are equal here or are letters of different
    // case, and letters are never lead bytes, so b would give the same answer. So "xa" equals
    // "XA", but a letter after a lead byte must match exactly.
    trail = !trail && IsLeadByte((unsigned char)a[i]);
  }
  return true;
}

TbsIniKeyReader::TbsIniKeyReader(const TMemIniFile& ini, const std::string& section) {
  TStringList lines;
  // Lines arrive as "key=value" and go into the hash table, so later reads ignore case.
  ini.ReadSectionValues(section, lines);
  for (const std::string& line : lines) {
    auto eq = line.find('=');  // a key never holds "="
    Add(line.substr(0, eq), line.substr(eq + 1));
  }
}

namespace {
// The number a key names when it is written as IntToStr writes a number from 0 to INT_MAX.
bool NumberedKey(const std::string& key, int& number) {
  // "0" passes; "07" and "12345678901" fail here, and "2147483648" fails on the range check below.
  if (key.empty() || key.size() > 10 || (key[0] == '0' && key.size() > 1)) return false;
  long long v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 2147483647LL) return false;
  number = int(v);
  return true;
}
}  // namespace

std::size_t TbsIniKeyReader::Slot(std::string_view key) const {
  // slots_ always has a power-of-two size (16, then doubled), so the mask replaces a modulo.
  const std::size_t mask = slots_.size() - 1;
  // Linear probing. The loop ends because Add keeps at most half the slots used, so an empty slot
  // always exists.
  for (std::size_t i = TbsIniNameHash()(key) & mask;; i = (i + 1) & mask) {
    const std::uint32_t entry = slots_[i];
    // A slot holds an index into values_ plus one, and 0 marks an empty slot, where the key would
    // go.
    if (entry == 0 || TbsIniNameEqual()(values_[entry - 1].first, key)) return i;
  }
}

void TbsIniKeyReader::Grow() {
  slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
  // Rehashes every entry; keys in values_ are already distinct, so each lands in an empty slot.
  for (std::size_t e = 0; e < values_.size(); ++e) slots_[Slot(values_[e].first)] = std::uint32_t(e + 1);
}

void TbsIniKeyReader::Add(std::string key, std::string value) {
  // Grows before the table would pass half full. The first Add grows to 16 slots, and the ninth
  // entry (2 × 9 = 18 > 16) grows it to 32.
  if (2 * (values_.size() + 1) > slots_.size()) Grow();
  const std::size_t slot = Slot(key);
  if (slots_[slot] != 0) return;  // the first of equally named keys counts
  int number = 0;
  // The index is taken before the push, so it names the entry about to be added.
  if (NumberedKey(key, number)) numbered_.emplace_back(number, std::uint32_t(values_.size()));
  values_.emplace_back(std::move(key), std::move(value));
  slots_[slot] = std::uint32_t(values_.size());
}

std::vector<std::pair<int, const std::string*>> TbsIniKeyReader::NumberedKeys(int count) const {
  std::vector<std::pair<int, const std::string*>> out;
  // The pointers point into values_ and stay valid only while no further Add reallocates it.
  for (const auto& n : numbered_)
    if (n.first < count) out.emplace_back(n.first, &values_[n.second].second);
  // The numbers are distinct: leading zeros are rejected and duplicate keys are dropped, so each
  // number comes from one key.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

namespace {
// Trim's rule (every byte up to the blank counts as blank) without making a new string.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (unsigned char)s.front() <= ' ') s.remove_prefix(1);
  while (!s.empty() && (unsigned char)s.back() <= ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

void TbsIniSections::AddLine(std::string_view raw) {
  std::string_view line = TrimView(raw);
  // Blank lines and lines starting with ';' are skipped.
  if (line.empty() || line[0] == ';') return;
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    auto [it, added] = sections_.try_emplace(std::string(TrimView(line.substr(1, line.size() - 2))));
    current_ = added ? &it->second : nullptr;  // a repeated section is never looked up
    return;
  }
  auto eq = line.find('=');
  // Keys before any section, keys under a repeated section, and lines without '=' are dropped. Key
  // and value are trimmed on both sides.
  if (current_ && eq != std::string_view::npos)
    current_->Add(std::string(TrimView(line.substr(0, eq))), std::string(TrimView(line.substr(eq + 1))));
}

TbsIniSections::TbsIniSections(const TStringList& lines) {
  for (const std::string& line : lines) AddLine(line);
  // Leaves no section open once every line is read.
  current_ = nullptr;
}

TbsIniSections::TbsIniSections(std::string_view text) {
  // CR LF, LF and CR end a line; the empty line between a CR and its LF is skipped like any other.
  std::size_t begin = 0;
  // The loop runs to text.size() inclusive, so the last line is added even without a line end. For
  // "a\r\nb" it adds "a", the empty line, then "b".
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      AddLine(text.substr(begin, i - begin));
      begin = i + 1;
    }
  current_ = nullptr;
}

// The INI file gives its lines back in the form it read them, so the same rules apply.
TbsIniSections::TbsIniSections(const TMemIniFile& ini) : TbsIniSections([&] {
    // The lambda builds the line list first so that the TStringList constructor can take it.
    TStringList lines;
    ini.GetStrings(lines);
    return lines;
  }()) {}

TbsIniKeyReader& TbsIniSections::Section(const std::string& name) {
  // An unknown name gives none_ rather than a null reference, so callers can read defaults from
  // it.
  auto it = sections_.find(std::string_view(name));
  return it == sections_.end() ? none_ : it->second;
}

const std::string* TbsIniKeyReader::Value(std::string_view key) const {
  // Slot needs at least one slot, and a reader that never received a key never grew.
  if (slots_.empty()) return nullptr;
  const std::uint32_t entry = slots_[Slot(key)];
  return entry == 0 ? nullptr : &values_[entry - 1].second;
}

std::string TbsIniKeyReader::ReadString(std::string_view key, const std::string& def) const {
  const std::string* v = Value(key);
  return v ? *v : def;
}

int TbsIniKeyReader::ReadInteger(std::string_view key, int def) const {
  const std::string* v = Value(key);
  // A value that does not parse as an integer also gives def.
  return v ? StrToIntDef(*v, def) : def;
}

void TbsIniKeyReader::Integer(const char* key, int& value, int def) { value = ReadInteger(key, def); }

void TbsIniKeyReader::Color(const char* key, TColor& value, TColor def) {
  value = TColor(ReadInteger(key, int(def)));
}

// Only the value 1 counts as true; "true", "yes" and "2" load as false.
void TbsIniKeyReader::Boolean(const char* key, bool& value) { value = ReadInteger(key, 0) == 1; }

void TbsIniKeyReader::Point(const char* key, TPoint& value) {
  const std::string* v = Value(key);
  // An absent key gives a zero point; a present one goes through bsStrToPoint.
  value = v ? bsStrToPoint(*v) : TPoint{};
}

void TbsIniKeyReader::Rect(const char* key, TRect& value) {
  const std::string* v = Value(key);
  value = v ? bsStrToRect(*v) : TRect{};
}

void TbsIniKeyReader::String(const char* key, std::string& value, const char* def) {
  const std::string* v = Value(key);
  value = v ? *v : std::string(def);
}

void TbsIniKeyReader::FontStyle(const char* key, TFontStyles& value) {
  const std::string* v = Value(key);
  value = v ? bsStrToFontStyles(*v) : 0;
}

void TbsIniKeyReader::Alignment(const char* key, TAlignment& value) {
  const std::string* v = Value(key);
  // An absent key gives taCenter; a present but unknown word gives taRightJustify through
  // bsStrToAlignment.
  value = v ? bsStrToAlignment(*v) : taCenter;
}

void TbsIniKeyReader::MorphKind(const char* key, TbsMorphKind& value) {
  const std::string* v = Value(key);
  value = v ? bsStrToMorphKind(*v) : mkDefault;
}

void TbsIniKeyReader::Effect(const char* key, TbsInactiveEffect& value) {
  const std::string* v = Value(key);
  // ieBrightness for an absent key, but ieGrayScale for an unknown word.
  value = v ? bsStrToInactiveEffect(*v) : ieBrightness;
}

void TbsIniKeyReader::Command(const char* key, TbsStdCommand& value) {
  const std::string* v = Value(key);
  // cmDefault for an absent key, but cmMinimizeToTray for an unknown word.
  value = v ? bsStrToCommand(*v) : cmDefault;
}

// The default argument is unused; the writer always writes the current value.
void TbsIniKeyWriter::Integer(const char* key, int& value, int) { ini_.WriteInteger(section_, key, value); }

// Colours are written as the signed 32-bit number, so system colours read back.
void TbsIniKeyWriter::Color(const char* key, TColor& value, TColor) {
  ini_.WriteInteger(section_, key, int(value));
}

// "1" and "0" read back through Boolean's test for 1.
void TbsIniKeyWriter::Boolean(const char* key, bool& value) { ini_.WriteString(section_, key, value ? "1" : "0"); }

void TbsIniKeyWriter::Point(const char* key, TPoint& value) { ini_.WriteString(section_, key, bsPointToStr(value)); }

void TbsIniKeyWriter::Rect(const char* key, TRect& value) { ini_.WriteString(section_, key, bsRectToStr(value)); }

void TbsIniKeyWriter::String(const char* key, std::string& value, const char*) {
  ini_.WriteString(section_, key, value);
}

void TbsIniKeyWriter::FontStyle(const char* key, TFontStyles& value) {
  ini_.WriteString(section_, key, bsFontStylesToStr(value));
}

void TbsIniKeyWriter::Alignment(const char* key, TAlignment& value) {
  ini_.WriteString(section_, key, bsAlignmentToStr(value));
}

void TbsIniKeyWriter::MorphKind(const char* key, TbsMorphKind& value) {
  ini_.WriteString(section_, key, bsMorphKindToStr(value));
}

void TbsIniKeyWriter::Effect(const char* key, TbsInactiveEffect& value) {
  ini_.WriteString(section_, key, bsInactiveEffectToStr(value));
}

void TbsIniKeyWriter::Command(const char* key, TbsStdCommand& value) {
  ini_.WriteString(section_, key, bsCommandToStr(value));
}

// ---- skin objects -------------------------------------------------------------------------------

void TbsDataSkinObject::LoadFromIni(const TMemIniFile& ini) {
  TbsIniKeyReader r(ini, IDName);
  DefineKeys(r);
}

void TbsDataSkinObject::SaveToIni(TMemIniFile& ini) {
  // Erasing first leaves the section with exactly the keys DefineKeys walks.
  ini.EraseSection(IDName);
  TbsIniKeyWriter w(ini, IDName);
  DefineKeys(w);
}

// The button, animate, menu item, main menu item and caption descriptions call this first, so
// their sections start with these keys.
void TbsDataSkinObject::DefineKeys(TbsSkinKeys& k) {
  k.String("hint", Hint, "");
  k.Integer("activepictureindex", ActivePictureIndex, -1);
  k.Boolean("skinrectinapicture", SkinRectInAPicture);
  k.Rect("skinrect", SkinRect);
  k.Rect("activeskinrect", ActiveSkinRect);
  k.Rect("inactiveskinrect", InactiveSkinRect);
  k.Boolean("morphing", Morphing);
  k.MorphKind("morphkind", MorphKind);
}

// Walks only "skinrect" and does not call TbsDataSkinObject::DefineKeys, so a user object section
// holds nothing else.
void TbsDataUserObject::DefineKeys(TbsSkinKeys& k) { k.Rect("skinrect", SkinRect); }

void TbsDataSkinButton::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinObject::DefineKeys(k);
  k.Rect("downrect", DownRect);
  k.Rect("disableskinrsect", DisableSkinRect);
}

void TbsDataSkinStdButton::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinButton::DefineKeys(k);
  // Read through Command, so an absent key gives cmDefault.
  k.Command("command", Command);
  k.Rect("restorerect", RestoreRect);
  k.Rect("restoreactiverect", RestoreActiveRect);
  k.Rect("restoredownrect", RestoreDownRect);
  k.Rect("restoreinactiverect", RestoreInactiveRect);
}

void TbsDataSkinAnimate::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinObject::DefineKeys(k);
  // Defaults are 1 for "countframes" and 50 for "timerinterval".
  k.Integer("countframes", CountFrames, 1);
  k.Boolean("cycle", Cycle);
  k.Boolean("buttonstyle", ButtonStyle);
  k.Integer("timerinterval", TimerInterval, 50);
  k.Command("command", Command);
  k.Rect("downskinrect", DownSkinRect);
}

void TbsDataSkinMenuItem::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinObject::DefineKeys(k);
  k.Integer("itemleftoffset", ItemLeftOffset, 0);
  k.Integer("itemrightoffset", ItemRightOffset, 0);
  k.Rect("dividerrect", DividerRect);
  k.Integer("dividerleftoffset", DividerLeftOffset, 0);
  k.Integer("dividerrightoffset", DividerRightOffset, 0);
  k.Rect("textrect", TextRect);
  k.FontGroup(FontName, FontHeight, FontStyle, FontColor);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("unenabledfontcolor", UnEnabledFontColor, 0);
  k.Boolean("stretcheffect", StretchEffect);
  k.Boolean("dividerstretcheffect", DividerStretchEffect);
}

void TbsDataSkinMainMenuItem::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinObject::DefineKeys(k);
  k.Integer("itemleftoffset", ItemLeftOffset, 0);
  k.Integer("itemrightoffset", ItemRightOffset, 0);
  k.Rect("downrect", DownRect);
  k.Rect("textrect", TextRect);
  k.FontGroup(FontName, FontHeight, FontStyle, FontColor);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("downfontcolor", DownFontColor, 0);
  k.Color("unenabledfontColor", UnEnabledFontColor, 0);
  k.Boolean("stretcheffect", StretchEffect);
}

void TbsDataSkinCaption::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinObject::DefineKeys(k);
  k.Rect("textrect", TextRect);
  k.FontGroup(FontName, FontHeight, FontStyle, FontColor);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Alignment("alignment", Alignment);
  k.Boolean("light", Light);
  k.Color("lightcolor", LightColor, 0);
  k.Color("activelightcolor", ActiveLightColor, 0);
  k.Boolean("shadow", Shadow);
  k.Color("shadowcolor", ShadowColor, 0);
  k.Color("activeshadowcolor", ActiveShadowColor, 0);
  k.Rect("framerect", FrameRect);
  k.Rect("activeframerect", ActiveFrameRect);
  k.Rect("frametextrect", FrameTextRect);
  k.Integer("frameleftoffset", FrameLeftOffset, 0);
  k.Integer("framerightoffset", FrameRightOffset, 0);
}

// Exact, case-sensitive word match; nullptr for any other word. The words here and the list in
// bsSkinObjectKinds are kept separately, so a new kind needs a line in both.
std::unique_ptr<TbsDataSkinObject> bsCreateSkinObject(const std::string& kind, const std::string& name) {
  if (kind == "menuitem") return std::make_unique<TbsDataSkinMenuItem>(name);
  if (kind == "mainmenubaritem") return std::make_unique<TbsDataSkinMainMenuBarItem>(name);
  if (kind == "stdbutton") return std::make_unique<TbsDataSkinStdButton>(name);
  if (kind == "mainmenubarbutton") return std::make_unique<TbsDataSkinMainMenuBarButton>(name);
  if (kind == "button") return std::make_unique<TbsDataSkinButton>(name);
  if (kind == "caption") return std::make_unique<TbsDataSkinCaption>(name);
  if (kind == "animate") return std::make_unique<TbsDataSkinAnimate>(name);
  if (kind == "userobject") return std::make_unique<TbsDataUserObject>(name);
  return nullptr;
}

const std::vector<std::string>& bsSkinObjectKinds() {
  // The same eight words, in the same order as bsCreateSkinObject tests them.
  static const std::vector<std::string> kinds = {"menuitem", "mainmenubaritem", "stdbutton", "mainmenubarbutton",
                                                 "button",   "caption",         "animate",   "userobject"};
  return kinds;
}

// ---- popup and hint windows ---------------------------------------------------------------------

void TbsDataSkinPopupWindow::LoadFromIni(const TMemIniFile& ini) {
  // Popup window keys live in a fixed section named "POPUPWINDOW", not one named by an IDName.
  TbsIniKeyReader r(ini, "POPUPWINDOW");
  DefineKeys(r);
}

void TbsDataSkinPopupWindow::SaveToIni(TMemIniFile& ini) {
  ini.EraseSection("POPUPWINDOW");
  TbsIniKeyWriter w(ini, "POPUPWINDOW");
  DefineKeys(w);
}

// The frame points, items rect, scroll marker colours and four stretch flags; the flags load true
// only from 1.
void TbsDataSkinPopupWindow::DefineKeys(TbsSkinKeys& k) {
  k.Integer("windowpictureindex", WindowPictureIndex, -1);
  k.Integer("maskpictureindex", MaskPictureIndex, -1);
  k.Point("lefttoppoint", LeftTopPoint);
  k.Point("righttoppoint", RightTopPoint);
  k.Point("leftbottompoint", LeftBottomPoint);
  k.Point("rightbottompoint", RightBottomPoint);
  k.Rect("itemsrect", ItemsRect);
  k.Color("scrollmarkercolor", ScrollMarkerColor, 0);
  k.Color("scrollmarkeractivecolor", ScrollMarkerActiveColor, 0);
  k.Boolean("leftstretch", LeftStretch);
  k.Boolean("rightstretch", RightStretch);
  k.Boolean("topstretch", TopStretch);
  k.Boolean("bottomstretch", BottomStretch);
}

void TbsDataSkinHintWindow::LoadFromIni(const TMemIniFile& ini) {
  // Fixed section "HINTWINDOW", erased before saving like the popup's.
  TbsIniKeyReader r(ini, "HINTWINDOW");
  DefineKeys(r);
}

void TbsDataSkinHintWindow::SaveToIni(TMemIniFile& ini) {
  ini.EraseSection("HINTWINDOW");
  TbsIniKeyWriter w(ini, "HINTWINDOW");
  DefineKeys(w);
}

void TbsDataSkinHintWindow::DefineKeys(TbsSkinKeys& k) {
  k.Integer("windowpictureindex", WindowPictureIndex, -1);
  k.Integer("maskpictureindex", MaskPictureIndex, -1);
  k.Point("lefttoppoint", LeftTopPoint);
  k.Point("righttoppoint", RightTopPoint);
  k.Point("leftbottompoint", LeftBottomPoint);
  k.Point("rightbottompoint", RightBottomPoint);
  k.Rect("clientrect", ClientRect);
  // The hint window adds a client rect and the font group to the popup's frame keys, but has no
  // items rect or scroll marker colours.
  k.FontGroup(FontName, FontHeight, FontStyle, FontColor);
  k.Boolean("leftstretch", LeftStretch);
  k.Boolean("rightstretch", RightStretch);
  k.Boolean("topstretch", TopStretch);
  k.Boolean("bottomstretch", BottomStretch);
}
