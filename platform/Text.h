// Text held as bytes in a code page, turned into Unicode only where it meets the toolkit.
#pragma once
#include <QString>
#include <string>

// The program's own texts are Big5 (code page 950).
QString Big5ToQString(const std::string& bytes);
std::string QStringToBig5(const QString& text);
// The same text as UTF-8 bytes, for peers that take Unicode (a database's Unicode columns).
std::string Big5ToUtf8(const std::string& bytes);
// The same text in another code page (a terminal's: "UTF-8", "BIG5-HKSCS", ...); characters the
// code page lacks become "?".
std::string Big5ToCodePage(const std::string& bytes, const char* codePage);

// Any code page iconv knows ("CP950", "GB2312", "CP1252", ...). Bytes that do not convert
// are replaced by U+FFFD rather than dropped.
QString DecodeCodePage(const std::string& bytes, const char* codePage);
std::string EncodeCodePage(const QString& text, const char* codePage);

// Code page of a font character set number (136 Chinese Big5, 134 GB2312, 128 Shift-JIS,
// 129 Hangul, 0 Western, 1 and any other the system code page).
const char* CodePageOfCharset(int charset);
// The system's code page: what a text without a character set of its own is read in (Big5,
// code page 950, the code page of the program's own texts).
const char* SystemCodePage();
