/*
 * Computes a form's frame layout as one value per size, skin or object change. ForSkin and
 * ForDefault set the frame fields, then call the matching layout step, which writes one rectangle
 * per caption object in slot order. In the skinned path, the picture's right and bottom points
 * move by how much the window outgrows the picture. Frame objects stretch or move by the corner
 * regions their ends fall in, then the buttons line up in the buttons rect, or in the caption rect
 * when the skin has none. The default path stacks fixed-size buttons from the right edge, with the
 * system menu at the left.
 */
#include "bsSkinFormGeometry.h"

#include <algorithm>

#include "bsDataObjects.h"
#include "bsSkinData.h"
#include "bsUtils.h"

using namespace bsFormMetrics;

namespace {

// Where a picture point lies among the frame picture's four corner regions.
enum TCorner { cNone, cLT, cRT, cLB, cRB };

// The commands of the buttons that run from the buttons rect's far end, in that order.
constexpr int kButtonRow[] = {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray};

// Takes part in the row of buttons placed in the buttons (or caption) rect.
bool TakesPart(const TbsObjectSlot& o) {
  // Only shown standard buttons or animations drawn from the active pictures join the row; caption
  // objects and frame-picture objects keep the rect step 1 gave them.
  return o.Visible && o.InAPicture && (o.Kind == TbsObjectSlot::okStdButton || o.Kind == TbsObjectSlot::okAnimation);
}

}  // namespace

// When the window is too small, the far edge is pulled onto the near one so the rect is empty,
// never inverted. For example, a 100 x 20 normal window gives top 22 and bottom 17, so the bottom
// becomes 22.
TRect TbsSkinFormGeometry::DefaultClient(bool toolWindow, int width, int height) {
  TRect r = Rect(kDefaultBorder, DefaultCaptionHeight(toolWindow) + kDefaultBorder, width - kDefaultBorder,
                 height - kDefaultBorder);
  if (r.Left > r.Right) r.Right = r.Left;
  if (r.Top > r.Bottom) r.Bottom = r.Top;
  return r;
}

TbsSkinFormGeometry TbsSkinFormGeometry::ForDefault(bool toolWindow, int width, int height,
                                                    const std::vector<TbsObjectSlot>& objects) {
  TbsSkinFormGeometry g;
  g.width_ = width;
  g.height_ = height;
  g.captionHeight_ = DefaultCaptionHeight(toolWindow);
  g.client_ = DefaultClient(toolWindow, width, height);
  g.LayoutDefault(toolWindow, objects);
  return g;
}

void TbsSkinFormGeometry::LayoutDefault(bool toolWindow, const std::vector<TbsObjectSlot>& objects) {
  // Buttons run from the right edge (close, maximize, minimize, roll-up, tray), the system-menu
  // button sits at the left; the caption band lies between them.
  objectRects_.clear();
  // Each object starts at its skin rect, so unplaced ones keep it and the vector stays one-to-one
  // with the slots.
  for (const TbsObjectSlot& o : objects) objectRects_.push_back(o.SkinRect);
  captionBand_ = Rect(kDefaultBorder, kDefaultBorder, width_ - kDefaultBorder, captionHeight_);
  const int size = DefaultButtonSize(toolWindow);
  const int top = kDefaultButtonTop;
  auto placed = [&](const TbsObjectSlot& o) { return o.Visible && o.InAPicture; };
  int x = width_ - kDefaultBorder;
  // Only the first placed object with each command takes a slot. In a 200-wide normal window,
  // close takes 180..197, maximize 163..180 and minimize 146..163, so the caption band ends at
  // 146.
  for (int command : kButtonRow) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].Command == command && placed(objects[i])) {
        objectRects_[i] = Rect(x - size, top, x, top + size);
        x -= size;
        break;
      }
    }
  }
  captionBand_.Right = x;
  x = captionBand_.Left;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].Command == cmSysMenu && placed(objects[i])) {
      objectRects_[i] = Rect(x, top, x + size, top + size);
      captionBand_.Left = x + size;
      break;
    }
  }
}

TbsSkinFormGeometry TbsSkinFormGeometry::ForSkin(const TbsSkinData& d, int width, int height,
                                                 const std::vector<TbsObjectSlot>& objects) {
  TbsSkinFormGeometry g;
  g.skinned_ = true;
  g.width_ = width;
  g.height_ = height;
  const int PW = d.Picture->Width(), PH = d.Picture->Height();
  // dw and dh are how far the window outgrows the picture, negative when it is smaller. For a 200
  // x 100 picture in a 300 x 150 window they are 100 and 50, so a right-top point at (180, 20)
  // lands at (280, 20).
  const int dw = width - PW, dh = height - PH;
  g.leftTop_ = d.LeftTopPoint;
  g.rightTop_ = Point(d.RightTopPoint.X + dw, d.RightTopPoint.Y);
  g.leftBottom_ = Point(d.LeftBottomPoint.X, d.LeftBottomPoint.Y + dh);
  g.rightBottom_ = Point(d.RightBottomPoint.X + dw, d.RightBottomPoint.Y + dh);
  // The client keeps the picture's insets at every size.
  const TRect& CL = d.ClientRect;
  // The insets stay measured from the far edges: a client of (5, 25, 195, 95) in that picture
  // becomes (5, 25, 295, 145).
  g.client_ = Rect(CL.Left, CL.Top, width - (PW - CL.Right), height - (PH - CL.Bottom));
  if (g.client_.Left > g.client_.Right) g.client_.Right = g.client_.Left;
  if (g.client_.Top > g.client_.Bottom) g.client_.Bottom = g.client_.Top;
  g.caption_ = d.CaptionRect;
  if (!IsNullRect(g.caption_)) g.caption_.Right += dw;
  g.buttons_ = d.ButtonsRect;
  // The buttons rect follows the right edge only when it starts in the picture's right half, so
  // left-side buttons stay put.
  if (!IsNullRect(g.buttons_) && g.buttons_.Left > PW / 2) OffsetRect(g.buttons_, dw, 0);
  g.hitLeftTop_ = d.HitTestLeftTopPoint;
  g.hitRightTop_ = Point(d.HitTestRightTopPoint.X + dw, d.HitTestRightTopPoint.Y);
  g.hitLeftBottom_ = Point(d.HitTestLeftBottomPoint.X, d.HitTestLeftBottomPoint.Y + dh);
  g.hitRightBottom_ = Point(d.HitTestRightBottomPoint.X + dw, d.HitTestRightBottomPoint.Y + dh);
  const TRect& MA = d.MaskRectArea;
  g.maskArea_ = Rect(MA.Left, MA.Top, MA.Right + dw, MA.Bottom + dh);
  g.LayoutSkinned(d, objects);
  return g;
}

void TbsSkinFormGeometry::LayoutSkinned(const TbsSkinData& d, const std::vector<TbsObjectSlot>& objects) {
  objectRects_.clear();
  const int PW = d.Picture->Width(), PH = d.Picture->Height();
  const int dw = width_ - PW, dh = height_ - PH;
  // The regions are in TCorner order after cNone, so region i is TCorner(i + 1).
  const TRect regions[] = {Rect(0, 0, d.LeftTopPoint.X, d.LeftTopPoint.Y),
                           Rect(d.RightTopPoint.X, 0, PW, d.RightTopPoint.Y),
                           Rect(0, d.LeftBottomPoint.Y, d.LeftBottomPoint.X, PH),
                           Rect(d.RightBottomPoint.X, d.RightBottomPoint.Y, PW, PH)};
  auto where = [&](TPoint p) {
    for (int i = 0; i < 4; ++i)
      if (PtInRect(regions[i], p)) return TCorner(i + 1);
    return cNone;
  };
  // 1. Objects painted in the frame picture follow the corner they belong to.
  for (const TbsObjectSlot& o : objects) {
    TRect r = o.SkinRect;
    if (!o.InAPicture) {
      const TPoint tl{r.Left, r.Top}, br{r.Right, r.Bottom};
      auto inside = [&](int i) { return PtInRect(regions[i], tl) && PtInRect(regions[i], br); };
      if (inside(0)) {
      } else if (inside(1)) {
        OffsetRect(r, dw, 0);
      } else if (inside(2)) {
        OffsetRect(r, 0, dh);
      } else if (inside(3)) {
        OffsetRect(r, dw, dh);
      } else {
        // An object spanning two corners stretches between them. Left-top to right-bottom grows
        // both ways; a bottom band widens and moves down; a right band moves right and grows
        // taller. Any other span keeps its picture rect.
        const TCorner a = where(tl), b = where(br);
        if (a == cLT && b == cRB) {
          r.Right += dw;
          r.Bottom += dh;
        } else if (a == cLT && b == cRT) {
          r.Right += dw;
        } else if (a == cLB && b == cRB) {
          r.Right += dw;
          OffsetRect(r, 0, dh);
        } else if (a == cLT && b == cLB) {
          r.Bottom += dh;
        } else if (a == cRT && b == cRB) {
          OffsetRect(r, dw, 0);
          r.Bottom += dh;
        }
      }
    }
    objectRects_.push_back(r);
  }
  // 2. Buttons drawn from the active pictures are placed in the buttons (or caption) rect.
  TRect place;
  bool onCaption = false;
  // The caption object is trimmed for the buttons only when they share the caption rect; with
  // neither rect, nothing is placed.
  if (IsNullRect(buttons_) && !IsNullRect(caption_)) {
    place = caption_;
    onCaption = true;
  } else if (!IsNullRect(buttons_)) {
    place = buttons_;
  } else {
    return;
  }
  const int gap = d.ButtonsOffset;
  int caption = -1, sysMenu = -1;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (caption < 0 && objects[i].Kind == TbsObjectSlot::okCaption) caption = int(i);
    if (sysMenu < 0 && TakesPart(objects[i]) && objects[i].Command == cmSysMenu) sysMenu = int(i);
  }
  std::vector<std::size_t> row;
  for (int command : kButtonRow) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (TakesPart(objects[i]) && objects[i].Command == command) {
        row.push_back(i);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (TakesPart(objects[i]) && objects[i].Command == cmDefault) row.push_back(i);
  const int y = place.Top;
  // With place.Right 280, 16-wide buttons and a gap of 2, the first button takes 264..280 and the
  // second 246..262, and a caption sharing the rect then ends at 246.
  if (!d.ButtonsInLeft) {
    int x = place.Right;
    for (std::size_t i : row) {
      const TSize s = objects[i].Size;
      objectRects_[i] = Rect(x - s.cx, y, x, y + s.cy);
      x -= s.cx + gap;
    }
    if (caption >= 0 && onCaption) objectRects_[std::size_t(caption)].Right = x + gap;
    if (sysMenu >= 0) {
      const TSize s = objects[std::size_t(sysMenu)].Size;
      x = caption_.Left;
      const int top = caption_.Height() / 2 + caption_.Top - s.cy / 2;
      objectRects_[std::size_t(sysMenu)] = Rect(x, top, x + s.cx, top + s.cy);
      x += s.cx + gap;
      if (caption >= 0) objectRects_[std::size_t(caption)].Left = x - gap;
    }
  } else {
    int x = place.Left;
    if (onCaption && sysMenu >= 0) row.push_back(std::size_t(sysMenu));
    for (std::size_t i : row) {
      const TSize s = objects[i].Size;
      objectRects_[i] = Rect(x, y, x + s.cx, y + s.cy);
      x += s.cx + gap;
    }
    if (caption >= 0 && onCaption) objectRects_[std::size_t(caption)].Left = x + gap;
  }
}
