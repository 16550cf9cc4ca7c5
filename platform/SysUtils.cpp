/*
 * Provides the program's string, number and date helpers, the pause and the reported platform
 * version. StrToInt and StrToIntDef both parse through TryStrToInt, and StrToDate through
 * TryStrToDate. Dates are day serials built and split by TryEncodeDate and DecodeDate. Parsing and
 * formatting read the shared FormatSettings, so a change there affects every later call. Sleep and
 * GetVersion use replaceable process-wide values set through SetSleepHook and SetPlatformVersion.
 */
#include "SysUtils.h"

#include <QApplication>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <typeinfo>
#include <vector>

std::string ExceptionClassName(const std::exception& e) {
  // Own errors report their declared class name; others give the implementation-defined typeid
  // name.
  if (auto* ours = dynamic_cast<const Exception*>(&e)) return ours->ClassName();
  return typeid(e).name();
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The measuring call consumes ap, so the writing call needs its own copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    // One extra byte for the terminating null that vsnprintf writes, trimmed off afterwards; an
    // empty result or a formatting error returns an empty string.
    out.resize(std::size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(std::size_t(n));
  }
  va_end(ap2);
  return out;
}

std::string IntToStr(long long v) { return std::to_string(v); }

bool TryStrToInt(const std::string& s, int& out) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
  int base = 10;
  if (i < s.size() && s[i] == '$') { base = 16; ++i; }
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
  // A sign or prefix with no digits fails, as do empty or all-blank text; only leading blanks are
  // skipped, so trailing ones fail in the digit loop.
  if (i >= s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    int c = (unsigned char)s[i], d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Stopping at 2^31 keeps "-2147483648" possible while preventing overflow of the accumulator;
    // the signed range is checked after the sign is applied.
    if (base == 10 && v > 2147483648LL) return false;
    if (base == 16 && v > 0xFFFFFFFFLL) return false;
  }
  if (base == 16) {
    // Hexadecimal text names a 32-bit pattern; a sign negates the pattern modulo 2^32, so
    // "-$1" is -1, "-$80000000" is INT_MIN and "-$FFFFFFFF" is 1.
    const std::uint32_t bits = std::uint32_t(v);
    out = int(neg ? std::uint32_t(0) - bits : bits);
    return true;
  }
  if (neg) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  out = int(v);
  return true;
}

int StrToInt(const std::string& s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

std::string FloatToStr(double v) {
  // Whole values below 1e15 print without a fraction, so 3.0 gives "3".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return Format("%.0f", v);
  // Tries precisions from 1 up until the text reads back exactly; 0.1 succeeds at precision 1 and
  // 2.5 at precision 2.
  for (int prec = 1; prec <= 17; ++prec) {
    std::string s = Format("%.*G", prec, v);
    if (std::strtod(s.c_str(), nullptr) == v) return s;
  }
  return Format("%.17G", v);
}

namespace {
// A lead byte of a double-byte character (Big5, GB2312, GBK): the byte after it is its trail
// byte, which may look like an ASCII letter but is part of the character.
inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

template <class Fold>
std::string FoldLetters(const std::string& s, Fold fold) {
  std::string r = s;
  for (std::size_t i = 0; i < r.size(); ++i) {
    // A lead byte in the last position simply ends the loop.
    if (IsLeadByte((unsigned char)r[i])) {
      ++i;  // the trail byte stays as it is
      continue;
    }
    r[i] = fold(r[i]);
  }
  return r;
}

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

std::string UpperCase(const std::string& s) { return FoldLetters(s, Upper); }

std::string LowerCase(const std::string& s) { return FoldLetters(s, Lower); }

bool SameText(const std::string& a, const std::string& b) {
  // Texts of different byte lengths never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Lead bytes never fold, so both texts have a double-byte character here or neither has.
    if (IsLeadByte((unsigned char)a[i])) {
      if (a[i] != b[i]) return false;
      ++i;
      if (i < a.size() && a[i] != b[i]) return false;
      continue;
    }
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (unsigned char)s[b] <= ' ') ++b;
  while (e > b && (unsigned char)s[e - 1] <= ' ') --e;
  return s.substr(b, e - b);
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must already be 1 to 12.
  return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}
}  // namespace

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  long days = d;
  for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
  long yy = y - 1;
  // Adds the days of all earlier years by the Gregorian leap rule; for 1899-12-30 the total is
  // 693594, which the subtraction turns into day 0.
  days += yy * 365 + yy / 4 - yy / 100 + yy / 400;
  out = double(days - 693594);
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime r;
  if (!TryEncodeDate(y, m, d, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  // floor sends a negative time of day to the preceding date; day 0 becomes 693593.
  long n = long(std::floor(dt)) + 693593;  // days since 0001-01-01, 0-based
  long y400 = n / 146097; n %= 146097;
  // The last day of a 400-year cycle would give 4 centuries; clamping to 3 keeps it in the leap
  // year 400, and the same holds for y1 below.
  long y100 = n / 36524; if (y100 == 4) y100 = 3; n -= y100 * 36524;
  long y4 = n / 1461; n %= 1461;
  long y1 = n / 365; if (y1 == 4) y1 = 3; n -= y1 * 365;
  year = int(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  month = 1;
  while (n >= DaysInMonth(year, month)) { n -= DaysInMonth(year, month); ++month; }
  day = int(n + 1);
}

bool TryStrToDate(const std::string& s, TDateTime& out) {
  const TFormatSettings& fs = FormatSettings();
  // Order of the three numbers from the short date format: the first letter of each group.
  std::string order;
  for (char c : LowerCase(fs.ShortDateFormat))
    if ((c == 'y' || c == 'm' || c == 'd') && order.find(c) == std::string::npos) order += c;
  if (order.size() != 3) order = "ymd";
  int nums[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  std::size_t i = 0;
  int count = 0;
  auto blanks = [&] { while (i < s.size() && s[i] == ' ') ++i; };
  for (; count < 3; ++count) {
    blanks();
    if (count > 0) {
      // Numbers must be separated by the date separator, blanks allowed around it; the loop stops
      // at the first missing separator or number.
      if (i >= s.size() || s[i] != fs.DateSeparator) break;
      ++i;
      blanks();
    }
    std::size_t start = i;
    long v = 0;
    while (i < s.size() && std::isdigit((unsigned char)s[i]) && i - start < 9) v = v * 10 + (s[i++] - '0');
    if (i == start) break;
    nums[count] = int(v);
    digits[count] = int(i - start);
  }
  blanks();
  // Fewer than two numbers or any leftover character fails.
  if (count < 2 || i != s.size()) return false;
  int y = 0, m = 0, d = 0;
  if (count == 2) {
    // Day and month only: the current year.
    std::string two;
    for (char c : order) if (c != 'y') two += c;
    for (int k = 0; k < 2; ++k) (two[k] == 'm' ? m : d) = nums[k];
    int cy, cm, cd;
    // Days since the system clock's epoch plus 25569 (the serial of 1970-01-01) give today's date.
    DecodeDate(double(std::chrono::duration_cast<std::chrono::days>(
                          std::chrono::system_clock::now().time_since_epoch()).count()) + 25569.0,
               cy, cm, cd);
    y = cy;
  } else {
    for (int k = 0; k < 3; ++k) {
      // A year of one or two digits is widened: "49" gives 2049, "50" gives 1950, while "049"
      // stays year 49.
      if (order[k] == 'y') { y = nums[k]; if (digits[k] <= 2) y += y < 50 ? 2000 : 1900; }
      else if (order[k] == 'm') m = nums[k];
      else d = nums[k];
    }
  }
  // Out-of-range parts fail here, such as day 30 in February.
  return TryEncodeDate(y, m, d, out);
}

TDateTime StrToDate(const std::string& s) {
  TDateTime r;
  if (!TryStrToDate(s, r)) throw EConvertError("'" + s + "' is not a valid date");
  return r;
}

std::string FormatDateTime(const std::string& pattern, TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  std::string out;
  const std::string p = pattern;
  for (std::size_t i = 0; i < p.size();) {
    char c = char(std::tolower((unsigned char)p[i]));
    std::size_t run = 1;
    while (i + run < p.size() && std::tolower((unsigned char)p[i + run]) == c) ++run;
    if (c == 'y') out += run >= 3 ? Format("%04d", y) : Format("%02d", y % 100);
    else if (c == 'm') out += run >= 2 ? Format("%02d", m) : Format("%d", m);
    else if (c == 'd') out += run >= 2 ? Format("%02d", d) : Format("%d", d);
    else if (c == '/') { out.append(run, FormatSettings().DateSeparator); }
    else out.append(p, i, run);
    i += run;
  }
  return out;
}

namespace {
TSleepHook& SleepHook() {
  static TSleepHook hook;
  return hook;
}
}  // namespace

void Sleep(unsigned ms) {
  // An installed hook replaces the real pause entirely.
  if (SleepHook()) { SleepHook()(ms); return; }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TSleepHook SetSleepHook(TSleepHook hook) {
  // Installing an empty hook brings back the real pause; returning the old hook lets a test
  // restore it.
  TSleepHook old = std::move(SleepHook());
  SleepHook() = std::move(hook);
  return old;
}

void MessageBeep() {
  if (qApp) QApplication::beep();
}

namespace {
unsigned& PlatformVersion() {
  // Major version 5 in the low byte, minor version 1 in the second.
  static unsigned v = 0x0105;  // 5.1
  return v;
}
}  // namespace

unsigned GetVersion() { return PlatformVersion(); }

unsigned SetPlatformVersion(unsigned version) {
  const unsigned old = PlatformVersion();
  PlatformVersion() = version;
  return old;
}
