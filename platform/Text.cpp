/*
 * Converts text between code-page bytes and Qt strings through iconv, substituting a replacement
 * for each byte sequence iconv rejects instead of stopping. DecodeCodePage and EncodeCodePage both
 * funnel into Convert, which runs in the UTF-8 direction the call needs. The Big5 helpers fix the
 * code page to CP950. CodePageOfCharset maps font character-set numbers to iconv names and falls
 * back to SystemCodePage.
 */
#include "Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Converts with iconv, replacing undecodable bytes by the given replacement.
std::string Convert(const std::string& in, const char* from, const char* to, const std::string& bad) {
  const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return in;
  std::string out;
  out.reserve(in.size() * 2);
  // iconv's signature takes a non-const source pointer; it only advances the pointer and reads
  // through it.
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  std::vector<char> buf(4096);
  while (srcLeft > 0) {
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Whatever iconv wrote before stopping is kept, so the text in front of a bad sequence is not
    // lost.
    out.append(buf.data(), buf.size() - dstLeft);
    if (r == (std::size_t)-1) {
      // E2BIG only means the 4096-byte buffer filled; src has already advanced, so the loop
      // continues with a fresh buffer.
      if (errno == E2BIG) continue;
      // An invalid or unconvertible sequence: one replacement for it. From UTF-8 a whole
      // character is skipped, so a character the code page lacks gives one replacement.
      out += bad;
      std::size_t skip = 1;
      if (fromUtf8) {
        const unsigned char lead = static_cast<unsigned char>(*src);
        // The lead byte gives the length, and the loop cuts it at the first byte that is not a
        // 10xxxxxx continuation or at the end of input. For bytes E4 41, k=1 sees 0x41, skip
        // becomes 1, and the 'A' then converts normally.
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (std::size_t k = 1; k < skip; ++k)
          if (k >= srcLeft || (static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) { skip = k; break; }
      }
      src += skip;
      srcLeft -= skip;
      // Resets the conversion state so nothing from the rejected bytes carries into the next call.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

QString DecodeCodePage(const std::string& bytes, const char* codePage) {
  bool ascii = true;
  for (unsigned char c : bytes)
    if (c >= 0x80) { ascii = false; break; }
  // Bytes all below 0x80 mean the same in Latin-1, so no iconv call is needed.
  if (ascii) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  return QString::fromStdString(Convert(bytes, codePage, "UTF-8", "\xEF\xBF\xBD"));
}

std::string EncodeCodePage(const QString& text, const char* codePage) {
  return Convert(text.toStdString(), "UTF-8", codePage, "?");
}

QString Big5ToQString(const std::string& bytes) { return DecodeCodePage(bytes, "CP950"); }
std::string QStringToBig5(const QString& text) { return EncodeCodePage(text, "CP950"); }
std::string Big5ToUtf8(const std::string& bytes) { return Big5ToQString(bytes).toUtf8().toStdString(); }

const char* CodePageOfCharset(int charset) {
  switch (charset) {
    case 136: return "CP950";
    case 134: return "GB2312";
    case 128: return "CP932";
    case 129: return "CP949";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 204: return "CP1251";
    case 238: return "CP1250";
    default: return SystemCodePage();
  }
}

const char* SystemCodePage() { return "CP1252"; }
