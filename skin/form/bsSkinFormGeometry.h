// The frame geometry of a skinned form: one value computed from the skin (or the default frame),
// the window size and the caption objects, and read by painting and hit testing alike. Nothing in
// it changes after it is made; the form makes a new one when the size, the skin or the objects
// change.
#pragma once
#include <vector>

#include "Types.h"

class TbsSkinData;

// Named metrics of the skinned form.
namespace bsFormMetrics {
// The default frame (no skin): border, caption and caption-button sizes, the buttons' top.
constexpr int kDefaultBorder = 3;
constexpr int kDefaultCaptionHeight = 19;
constexpr int kDefaultToolCaptionHeight = 15;
constexpr int kDefaultButtonSize = 17;
constexpr int kDefaultToolButtonSize = 13;
constexpr int kDefaultButtonTop = 4;
// Smallest default-frame width when the form sets none.
constexpr int kDefaultMinTrackWidth = 120;
// Timer periods: hover tracking, morph steps, animation frames, alpha fade steps.
constexpr int kHoverPeriodMs = 50;
constexpr int kMorphPeriodMs = 20;
constexpr int kFramePeriodMs = 25;
constexpr int kAlphaPeriodMs = 15;
// A morph is this many equal steps; the alpha fade-in rises by this much each step.
constexpr int kMorphSteps = 5;
constexpr int kAlphaStep = 17;
}  // namespace bsFormMetrics

// What the layout needs to know of one caption object.
struct TbsObjectSlot {
  enum TKind { okOther, okCaption, okStdButton, okAnimation };
  TKind Kind = okOther;
  int Command = -1;
  TRect SkinRect;
  bool InAPicture = false;  // drawn from the active pictures (placed in the buttons rect)
  bool Visible = true;
  TSize Size;  // the size it takes when placed in the buttons rect
};

class TbsSkinFormGeometry {
 public:
  // An empty geometry (no size yet).
  TbsSkinFormGeometry() = default;
  // The skinned frame of a width x height window.
  static TbsSkinFormGeometry ForSkin(const TbsSkinData& skin, int width, int height,
                                     const std::vector<TbsObjectSlot>& objects);
  // The default frame; toolWindow selects the smaller caption.
  static TbsSkinFormGeometry ForDefault(bool toolWindow, int width, int height,
                                        const std::vector<TbsObjectSlot>& objects);
  // The default frame's client rectangle (window coordinates) of a width x height window.
  static TRect DefaultClient(bool toolWindow, int width, int height);
  static int DefaultCaptionHeight(bool toolWindow) {
    return toolWindow ? bsFormMetrics::kDefaultToolCaptionHeight : bsFormMetrics::kDefaultCaptionHeight;
  }
  static int DefaultButtonSize(bool toolWindow) {
    return toolWindow ? bsFormMetrics::kDefaultToolButtonSize : bsFormMetrics::kDefaultButtonSize;
  }

  bool Skinned() const { return skinned_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Client area in window coordinates (empty, never inverted, when the window is too small).
  const TRect& Client() const { return client_; }
  // Skinned frame: the picture's corner points moved to the size, caption and buttons rects, the
  // mask's solid area and the corners of the sizing hit test.
  TPoint LeftTop() const { return leftTop_; }
  TPoint RightTop() const { return rightTop_; }
  TPoint LeftBottom() const { return leftBottom_; }
  TPoint RightBottom() const { return rightBottom_; }
  const TRect& Caption() const { return caption_; }
  const TRect& Buttons() const { return buttons_; }
  const TRect& MaskArea() const { return maskArea_; }
  TPoint HitLeftTop() const { return hitLeftTop_; }
  TPoint HitRightTop() const { return hitRightTop_; }
  TPoint HitLeftBottom() const { return hitLeftBottom_; }
  TPoint HitRightBottom() const { return hitRightBottom_; }
  // Default frame: the caption band between the buttons and its height.
  const TRect& CaptionBand() const { return captionBand_; }
  int CaptionHeight() const { return captionHeight_; }
  // Where each caption object lies (window coordinates), in the order of the slots given.
  const std::vector<TRect>& ObjectRects() const { return objectRects_; }

 private:
  void LayoutSkinned(const TbsSkinData& skin, const std::vector<TbsObjectSlot>& objects);
  void LayoutDefault(bool toolWindow, const std::vector<TbsObjectSlot>& objects);

  bool skinned_ = false;
  int width_ = 0, height_ = 0;
  TRect client_;
  TPoint leftTop_, rightTop_, leftBottom_, rightBottom_;
  TRect caption_, buttons_, maskArea_;
  TPoint hitLeftTop_, hitRightTop_, hitLeftBottom_, hitRightBottom_;
  TRect captionBand_;
  int captionHeight_ = 0;
  std::vector<TRect> objectRects_;
};
