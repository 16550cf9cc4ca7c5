// Caption objects: the live parts of a skinned form's frame (caption text, caption buttons, plain
// buttons, frame animations and objects the application paints itself). The form builds them
// from the skin's object list (or makes six default buttons without a skin), lays them out,
// routes the mouse to them and runs the hover, morph and animation timers; the objects keep
// their own looks and state.
#pragma once
#include <functional>
#include <string>

#include "Controls.h"
#include "Graphics.h"
#include "Types.h"
#include "bsDataObjects.h"

class TbsSkinForm;
class TbsSkinData;
class TbsEffectBmp;

// Object events of the form component.
using TbsMouseDownEvent =
    std::function<void(const std::string& IDName, int X, int Y, const TRect& ObjectRect, TMouseButton Button)>;
using TbsMouseUpEvent = TbsMouseDownEvent;
using TbsMouseMoveEvent = std::function<void(const std::string& IDName, int X, int Y, const TRect& ObjectRect)>;
using TbsMouseEnterEvent = std::function<void(const std::string& IDName)>;
using TbsMouseLeaveEvent = TbsMouseEnterEvent;
using TbsPaintEvent = std::function<void(const std::string& IDName, TCanvas* Canvas, const TRect& ObjectRect)>;
using TbsActivateCustomObjectEvent = std::function<void(const std::string& IDName, bool& ObjectVisible)>;

// The skin's inactive-frame effect applied to a picture of part of the frame.
void ApplyInactiveEffect(TbsEffectBmp& bmp, TbsInactiveEffect effect);

class TbsActiveSkinObject {
 public:
  // desc may be null (default buttons).
  TbsActiveSkinObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc);
  virtual ~TbsActiveSkinObject() = default;

  virtual bool NeedsMorphStep();
  // The morph has not reached the look the object's state asks for.
  bool MorphShortOfTarget() const;
  virtual void Draw(TCanvas* canvas, bool redraw);
  virtual void DblClick() {}
  virtual void MouseDown(int x, int y, TMouseButton button);
  virtual void MouseUp(int x, int y, TMouseButton button);
  virtual void MouseMove(int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();

  // Kind tests used by the form (layout, hit testing, visibility rules).
  virtual bool IsCaptionObject() const { return false; }
  virtual bool IsAnimation() const { return false; }
  virtual bool IsStdButton() const { return false; }
  // Command of standard buttons and animations; -1 for the other kinds.
  virtual int Command() const { return -1; }

  // Morphing is in force: the object asks for it and the skin allows effects.
  bool Morphs() const;
  // Starts the change of look: the morph timer when the object morphs, else a repaint now.
  void ChangeLook();
  void Redraw();

  TbsSkinForm* Owner;
  double MorphFactor = 0;
  bool Hovered = false;
  TBitmap* FramePicture = nullptr;
  TBitmap* ActivePicture = nullptr;
  TbsSkinData* SkinData;
  std::string IDName;
  std::string Hint;
  TRect SkinRect, ActiveSkinRect, InActiveSkinRect;
  TRect ObjectRect;
  bool Highlighted = false;
  bool Morphing = false;
  TbsMorphKind MorphKind = mkDefault;
  bool Enabled = true;
  bool Visible = true;
  bool SkinRectInAPicture = false;

 protected:
  // Copies part of a picture to the object's place (scaled when the sizes differ).
  void DrawFrom(TCanvas* canvas, TBitmap* picture, const TRect& source);
  // An image of the object's size from a picture rect (scaled when the sizes differ).
  TBitmap BuildImage(TBitmap* picture, const TRect& source);
  // The base look sequence (inactive, morph, highlighted, normal) with the given normal and
  // highlighted rects and where the normal look comes from.
  void DrawLooks(TCanvas* canvas, bool redraw, const TRect& normal, TBitmap* normalPicture, const TRect& highlighted,
                 bool normalInFrame);
  void MorphAndDraw(TCanvas* canvas, TbsEffectBmp& normal, TbsEffectBmp& highlighted);

 private:
  // The two looks of the running morph and what they were cut from (pictures, rects, size); they
  // are cut again when that differs.
  struct TMorphEnds {
    const TBitmap* normalPicture = nullptr;
    TRect normal;
    const TBitmap* highlightedPicture = nullptr;
    TRect highlighted;
    int width = 0, height = 0;
    friend bool operator==(const TMorphEnds&, const TMorphEnds&) = default;
  };
  TMorphEnds morphEnds_;
  TBitmap morphFrom_, morphTo_;
};

class TbsUserObject : public TbsActiveSkinObject {
 public:
  using TbsActiveSkinObject::TbsActiveSkinObject;
  void Draw(TCanvas* canvas, bool redraw) override;
};

class TbsSkinButtonObject : public TbsActiveSkinObject {
 public:
  TbsSkinButtonObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc);
  bool NeedsMorphStep() override;
  void Draw(TCanvas* canvas, bool redraw) override;
  void MouseDown(int x, int y, TMouseButton button) override;
  void MouseUp(int x, int y, TMouseButton button) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void SetPressed(bool value);

  bool Pressed = false;
  TRect DownRect, DisableSkinRect;
  // Menu item whose submenu the button opens (none by default).
  TComponent* AttachedMenu = nullptr;
  bool MenuUp = false;

 protected:
  void OpenAttachedMenu();
};

class TbsSkinStdButtonObject : public TbsSkinButtonObject {
 public:
  TbsSkinStdButtonObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc);
  // A default button (no skin images).
  TbsSkinStdButtonObject(TbsSkinForm* owner, TbsSkinData* data, const std::string& name, TbsStdCommand command);
  bool IsStdButton() const override { return true; }
  int Command() const override { return CommandValue; }
  bool NeedsMorphStep() override;
  void Draw(TCanvas* canvas, bool redraw) override;
  void DblClick() override;
  void MouseDown(int x, int y, TMouseButton button) override;
  void MouseUp(int x, int y, TMouseButton button) override;
  // The command's window state is in effect (maximized, minimized, rolled up).
  bool InRestoreState() const;

  TbsStdCommand CommandValue = cmDefault;
  TRect RestoreRect, RestoreActiveRect, RestoreDownRect, RestoreInActiveRect;
  bool HasSkinImages = false;

 private:
  void DrawDefault(TCanvas* canvas);
};

class TbsSkinCaptionObject : public TbsActiveSkinObject {
 public:
  TbsSkinCaptionObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc);
  bool IsCaptionObject() const override { return true; }
  void Draw(TCanvas* canvas, bool redraw) override;
  void MouseDown(int x, int y, TMouseButton button) override;
  void MouseUp(int x, int y, TMouseButton button) override;
  void MouseEnter() override;
  void MouseLeave() override;

  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0, ActiveFontColor = 0;
  bool Shadow = false;
  TColor ShadowColor = 0, ActiveShadowColor = 0;
  bool Light = false;
  TColor LightColor = 0, ActiveLightColor = 0;
  TAlignment Alignment = taCenter;
  TRect TextRect, FrameRect, ActiveFrameRect, FrameTextRect;
  int FrameLeftOffset = 0, FrameRightOffset = 0;
  // While set, Draw leaves the text out (the frame in device pixels draws it at its resolution).
  bool TextHidden = false;
  // The caption text alone at `scale` device pixels per pixel, onto a canvas of the whole window
  // at that scale, in the skin's font at the device's resolution.
  void DrawScaledText(TCanvas* canvas, double scale, bool active);

 private:
  // The text rect for the current object size (object-relative).
  TRect CurrentTextRect() const;
  // Draws the caption text (with frame picture, light and shadow) into canvas, offset by (dx, dy).
  void DrawText(TCanvas* canvas, int dx, int dy, bool active);
  void BuildBackground(TBitmap& target, TBitmap* picture, const TRect& source);
  // The active picture at the device's scale, for the frame picture behind scaled text (made again
  // when the picture or the scale changes).
  TBitmap scaledPicture_;
  const TBitmap* scaledPictureOf_ = nullptr;
  double scaledPictureRatio_ = 0;
};

class TbsSkinAnimateObject : public TbsActiveSkinObject {
 public:
  TbsSkinAnimateObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc);
  bool IsAnimation() const override { return true; }
  int Command() const override { return CommandValue; }
  void Draw(TCanvas* canvas, bool redraw) override;
  void DblClick() override;
  void MouseDown(int x, int y, TMouseButton button) override;
  void MouseUp(int x, int y, TMouseButton button) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Frame n of the strip in the active picture.
  TRect FrameRect(int n) const;

  int FrameIndex = 1;
  int Elapsed = 25;
  int TimerInterval = 50;
  int CountFrames = 1;
  bool Cycle = false;
  bool ButtonStyle = false;
  TbsStdCommand CommandValue = cmDefault;
  TRect DownSkinRect;
  bool PlayForward = true;
  bool Pressed = false;
  bool MenuShown = false;
  TComponent* AttachedMenu = nullptr;
  bool MenuUp = false;
};
