// Fonts as the program describes them: name, height, style, colour and character set.
#pragma once
#include <QFont>
#include <string>

#include "Types.h"

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum : int { DEFAULT_CHARSET = 1, ANSI_CHARSET = 0, GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136 };

class TFont {
 public:
  // Font name as bytes in the code page of the character set.
  std::string Name = "MS Sans Serif";
  // Negative: character height in pixels; positive: cell height in pixels (at 96 dpi).
  int Height = -11;
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  int Charset = DEFAULT_CHARSET;

  int Size() const;  // points at 96 dpi
  void SetSize(int points);
  friend bool operator==(const TFont&, const TFont&) = default;
};

// The toolkit font for a TFont. Families fall back to a metric-compatible Latin face and
// then to a Traditional Chinese face, so every caption of the program can be shown.
QFont ToQFont(const TFont& font);
