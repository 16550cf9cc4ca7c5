// Geometry and colour types shared by every part of the program.
#pragma once
#include <algorithm>
#include <cstdint>

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // No normalising is done: a rectangle with Right below Left reports a negative width.
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int x, int y) { return TPoint{x, y}; }
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
// Bounds(10, 20, 30, 40) gives Left 10, Top 20, Right 40, Bottom 60.
inline TRect Bounds(int l, int t, int w, int h) { return TRect{l, t, l + w, t + h}; }
// A zero width or zero height already counts as empty.
inline bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
inline bool PtInRect(const TRect& r, const TPoint& p) {
  // Because the right and bottom edges are exclusive, PtInRect(Rect(0, 0, 10, 10), Point(10, 5))
  // is false.
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
inline void OffsetRect(TRect& r, int dx, int dy) {
  r.Left += dx; r.Right += dx; r.Top += dy; r.Bottom += dy;
}
// Rect(0, 0, 10, 10) and Rect(5, 5, 20, 20) give (5, 5, 10, 10). Disjoint rectangles give an
// all-zero out and false.
inline bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
  out = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom)};
  if (IsRectEmpty(out)) { out = TRect{}; return false; }
  return true;
}

// 0x00BBGGRR for plain colours; 0xFF0000nn for system colour number nn.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
  // Each component is masked to 8 bits, and red goes in the low byte: RGB(255, 0, 128) is
  // 0x8000FF.
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }

enum : TColor {
  // The values are in BGR order, so clRed is 0x0000FF and clBlue is 0xFF0000.
  clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
  clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
  clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
  clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
  // Both values lie above 0x00FFFFFF, so no colour made by RGB can equal them.
  clNone = 0x1FFFFFFF, clDefault = 0x20000000,

  // A system colour keeps its table index in the low byte: clBtnFace is 0xFF00000F, index 15.
  clSystemColor = 0xFF000000,
  clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
  clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
  clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
  clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
  clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
  clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
  clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14,
  clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16,
  clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
  clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
  cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22,
  clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24,
};

// The classic system colour table (a light grey desktop scheme).
TColor GetSysColor(int index);
// Plain 0x00BBGGRR value of a colour, system colours resolved through the table.
TColor ColorToRGB(TColor c);
