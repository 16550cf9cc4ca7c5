// Errors, number and date conversion, and the pause that tests can shorten.
#pragma once
#include <exception>
#include <functional>
#include <string>

// Base of every error the program raises. Message holds the text shown to the operator.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

#define POINTZERO_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                              \
   public:                                                                \
    using Base::Base;                                                     \
    const char* ClassName() const override { return #Name; }              \
  }

POINTZERO_EXCEPTION(EConvertError, Exception);
POINTZERO_EXCEPTION(EInvalidOperation, Exception);
// An object of the wrong class where a particular one is required: "Invalid class typecast".
POINTZERO_EXCEPTION(EInvalidCast, Exception);
POINTZERO_EXCEPTION(EStreamError, Exception);
POINTZERO_EXCEPTION(EReadError, EStreamError);
POINTZERO_EXCEPTION(EFOpenError, EStreamError);
POINTZERO_EXCEPTION(EOutOfResources, Exception);
POINTZERO_EXCEPTION(EDBEditError, Exception);

// Class name of any error: ours, or a standard library one.
std::string ExceptionClassName(const std::exception& e);

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string IntToStr(long long v);
// Decimal, "$hex" or "0xhex", optional sign; EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& s);
bool TryStrToInt(const std::string& s, int& out);
int StrToIntDef(const std::string& s, int def);
// Shortest text that reads back as the same value ("1", "2.5", "1E20").
std::string FloatToStr(double v);

// ASCII-only case changes: every byte outside a-z / A-Z stays as it is, and so does the byte after
// a double-byte lead byte (0x81-0xFE), so Big5 and GB2312 text stays intact.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);
std::string Trim(const std::string& s);

// Dates: whole days counted as in the classic framework (day 0 = 1899-12-30).
using TDateTime = double;
struct TFormatSettings {
  char DateSeparator = '/';
  std::string ShortDateFormat = "yyyy/mm/dd";
};
// The machine's regional settings; the program reads them, tests may change them.
TFormatSettings& FormatSettings();

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
// Text to date by the short date format's order of day, month and year;
// EConvertError "'%s' is not a valid date" when it does not convert.
TDateTime StrToDate(const std::string& s);
bool TryStrToDate(const std::string& s, TDateTime& out);
// Supports the patterns yyyy, yy, mm, m, dd, d and "/" (the date separator).
std::string FormatDateTime(const std::string& pattern, TDateTime d);

// Blocks the calling thread. Tests install a hook to shorten or record pauses.
void Sleep(unsigned milliseconds);
using TSleepHook = std::function<void(unsigned milliseconds)>;
TSleepHook SetSleepHook(TSleepHook hook);  // returns the previous hook

// Short beep of the platform (QApplication::beep when a GUI runs).
void MessageBeep();

// Version of the platform as the classic system numbers it: major version in the low byte, minor
// version in the second byte. This platform answers 5.1, the system whose windows it imitates
// (layered windows become window opacity). Tests may set another answer; returns the previous one.
unsigned GetVersion();
unsigned SetPlatformVersion(unsigned version);
