/*
 * Maps each skin control description onto the keys of one INI section, named by its IDName.
 * LoadFromIni builds a TbsIniKeyReader over that section, while SaveToIni erases the section and
 * builds a TbsIniKeyWriter. Both pass it to the same virtual DefineKeys, so one list of calls
 * drives loading and saving. Each override first runs its base class's DefineKeys and then adds
 * its own keys, each with the default a reader uses when the key is absent. A table at the end
 * pairs the [SKINCONTROLS] kind words with factories for bsCreateSkinControl and
 * bsSkinControlKinds.
 */
#include "bsDataControls.h"

// Expands to FontGroup, which walks "fontname", "fontheight", "fontstyle" and "fontcolor". It only
// compiles in a class that has fields named FontName, FontHeight, FontStyle and FontColor.
#define BS_FONT_GROUP(k) (k).FontGroup(FontName, FontHeight, FontStyle, FontColor)

void TbsDataSkinControl::LoadFromIni(const TMemIniFile& ini) {
  // The reader copies the section's lines into its own table once, and later lookups ignore letter
  // case. Every key missing from the section leaves its field at the default given in DefineKeys,
  // so an absent section yields a description made only of defaults.
  TbsIniKeyReader r(ini, IDName);
  DefineKeys(r);
}

void TbsDataSkinControl::SaveToIni(TMemIniFile& ini) {
  // Erasing first means the section ends up holding exactly the keys DefineKeys walks, with
  // nothing left over from an earlier save or added by hand.
  ini.EraseSection(IDName);
  // The writer ignores the default arguments and writes every key, even one whose value equals its
  // default.
  TbsIniKeyWriter w(ini, IDName);
  DefineKeys(w);
}

void TbsDataSkinControl::DefineKeys(TbsSkinKeys& k) {
  // The -1 defaults repeat the field initialisers, so a new description and one loaded from a
  // section without these keys hold the same values.
  k.Integer("pictureindex", PictureIndex, -1);
  k.Integer("maskpictureindex", MaskPictureIndex, -1);
  // A rect is stored as "left,top,right,bottom"; an absent key gives a zero rect.
  k.Rect("skinrect", SkinRect);
}

// ---- direct descendants of the root ------------------------------------------------------------

void TbsDataSkinStdLabelControl::DefineKeys(TbsSkinKeys& k) {
  // The base keys come first, so every written section starts with pictureindex, maskpictureindex
  // and skinrect before the class's own keys.
  TbsDataSkinControl::DefineKeys(k);
  BS_FONT_GROUP(k);
  // Each default passed here has to equal the field's initialiser in the header. If the two drift
  // apart, loading a section that lacks the key gives a value different from a freshly created
  // description.
  k.Color("activefontcolor", ActiveFontColor, 16711680);
}

void TbsDataSkinBevel::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  k.Color("lightcolor", LightColor, 0);
  k.Color("darkcolor", DarkColor, 0);
}

// The tree view, list view and rich edit walk identical key lists in separate methods, so a key
// added to one is not added to the others.
void TbsDataSkinTreeView::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  BS_FONT_GROUP(k);
  k.Color("bgcolor", BGColor, 0);
}

void TbsDataSkinListView::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  BS_FONT_GROUP(k);
  k.Color("bgcolor", BGColor, 0);
}

void TbsDataSkinRichEdit::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  BS_FONT_GROUP(k);
  k.Color("bgcolor", BGColor, 0);
}

void TbsDataSkinSlider::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  k.Color("bgcolor", BGColor, 0);
  // Both the horizontal and the vertical ruler and thumb rects are walked, so each save writes all
  // four.
  k.Rect("hrulerrect", HRulerRect);
  k.Rect("hthumbrect", HThumbRect);
  k.Rect("vrulerrect", VRulerRect);
  k.Rect("vthumbrect", VThumbRect);
  k.Integer("edgesize", EdgeSize, 0);
  k.Color("pointscolor", PointsColor, 0);
}

void TbsDataSkinMainMenuBar::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  k.Rect("itemsrect", ItemsRect);
  // These strings default to empty, and an empty value is written back as an empty key, so a
  // reader cannot tell an empty name from a missing one.
  k.String("menubaritem", MenuBarItem, "");
  k.String("closebutton", CloseButton, "");
  k.String("minbutton", MinButton, "");
  k.String("maxbutton", MaxButton, "");
  k.String("sysmenubutton", SysMenuButton, "");
  k.Color("trackmarkcolor", TrackMarkColor, 0);
  k.Color("trackmarkactivecolor", TrackMarkActiveColor, 0);
}

void TbsDataSkinTabControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  k.Rect("tabrect", TabRect);
  k.Rect("activetabrect", ActiveTabRect);
  k.Rect("focustabrect", FocusTabRect);
  k.Rect("mouseintabrect", MouseInTabRect);
  k.Rect("clientrect", ClientRect);
  // "bgpictureindex" defaults to -1, like the root's "pictureindex".
  k.Integer("bgpictureindex", BGPictureIndex, -1);
  k.Point("lefttoppoint", LeftTopPoint);
  k.Point("righttoppoint", RightTopPoint);
  k.Point("leftbottompoint", LeftBottomPoint);
  k.Point("rightbottompoint", RightBottomPoint);
  k.Integer("tableftoffset", TabLeftOffset, 0);
  k.Integer("tabrightoffset", TabRightOffset, 0);
  k.Rect("tabsbgrect", TabsBGRect);
  // Booleans load as true only when the value parses to exactly 1, so "true" or "2" load as false.
  k.Boolean("tabstretcheffect", TabStretchEffect);
  // The font group sits in the middle of this list. The order of these calls, not the field order
  // in the header, sets the order in which the writer emits the keys.
  BS_FONT_GROUP(k);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("focusfontcolor", FocusFontColor, 0);
  k.Color("mouseinfontcolor", MouseInFontColor, 0);
  k.String("updown", UpDown, "");
}

void TbsDataSkinGridControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinControl::DefineKeys(k);
  k.Rect("fixedcellrect", FixedCellRect);
  k.Rect("selectcellrect", SelectCellRect);
  k.Rect("focuscellrect", FocusCellRect);
  k.Integer("fixedcellleftoffset", FixedCellLeftOffset, 0);
  k.Integer("fixedcellrightoffset", FixedCellRightOffset, 0);
  k.Rect("fixedcelltextrect", FixedCellTextRect);
  k.Integer("cellleftoffset", CellLeftOffset, 0);
  k.Integer("cellrightoffset", CellRightOffset, 0);
  k.Rect("celltextrect", CellTextRect);
  k.Color("linescolor", LinesColor, 0);
  k.Color("bgcolor", BGColor, 0);
  BS_FONT_GROUP(k);
  k.Color("selectfontcolor", SelectFontColor, 0);
  k.Color("focusfontcolor", FocusFontColor, 0);
  // The grid's second font cannot reuse FontGroup, whose key names are fixed. It therefore walks
  // its own four keys, with the same "Arial" and 14 defaults.
  k.String("fixedfontname", FixedFontName, "Arial");
  k.Integer("fixedfontheight", FixedFontHeight, 14);
  k.FontStyle("fixedfontstyle", FixedFontStyle);
  k.Color("fixedfontcolor", FixedFontColor, 0);
  k.Boolean("cellstretcheffect", CellStretchEffect);
  k.Boolean("fixedcellstretcheffect", FixedCellStretchEffect);
}

// ---- frame-based descriptions ------------------------------------------------------------------

void TbsDataSkinCustomControl::DefineKeys(TbsSkinKeys& k) {
  // The frame points, client rect and stretch flag walked here come right after the root keys in
  // every DefineKeys below, up to the kinds table.
  TbsDataSkinControl::DefineKeys(k);
  k.Point("lefttoppoint", LeftTopPoint);
  k.Point("righttoppoint", RightTopPoint);
  k.Point("leftbottompoint", LeftBottomPoint);
  k.Point("rightbottompoint", RightBottomPoint);
  k.Rect("clientrect", ClientRect);
  k.Boolean("stretcheffect", StretchEffect);
}

void TbsDataSkinButtonControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  BS_FONT_GROUP(k);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("downfontcolor", DownFontColor, 0);
  k.Color("disabledfontcolor", DisabledFontColor, 0);
  k.Rect("activeskinrect", ActiveSkinRect);
  k.Rect("downskinrect", DownSkinRect);
  k.Rect("disabledskinrect", DisabledSkinRect);
  k.Boolean("morphing", Morphing);
  // An unknown "morphkind" word loads as mkDefault, the same as an absent key.
  k.MorphKind("morphkind", MorphKind);
  k.Rect("animateskinrect", AnimateSkinRect);
  k.Integer("framecount", FrameCount, 0);
  // A missing "animateinterval" gives 25 and a missing "framecount" gives 0, matching the header
  // initialisers.
  k.Integer("animateinterval", AnimateInterval, 25);
}

void TbsDataSkinMenuButtonControl::DefineKeys(TbsSkinKeys& k) {
  // Running the button's DefineKeys first gives a menu button section the root, frame and every
  // button key before "trackbuttonrect".
  TbsDataSkinButtonControl::DefineKeys(k);
  k.Rect("trackbuttonrect", TrackButtonRect);
}

void TbsDataSkinCheckRadioControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  BS_FONT_GROUP(k);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("unenabledfontcolor", UnEnabledFontColor, 0);
  k.Color("framefontcolor", FrameFontColor, 0);
  k.Rect("activeskinrect", ActiveSkinRect);
  k.Rect("checkimagearea", CheckImageArea);
  k.Rect("textarea", TextArea);
  k.Rect("checkimagerect", CheckImageRect);
  k.Rect("uncheckimagerect", UnCheckImageRect);
  k.Rect("activecheckimagerect", ActiveCheckImageRect);
  k.Rect("activeuncheckimagerect", ActiveUnCheckImageRect);
  k.Rect("unenabledcheckimagerect", UnEnabledCheckImageRect);
  k.Rect("unenableduncheckimagerect", UnEnabledUnCheckImageRect);
  k.Boolean("morphing", Morphing);
  k.MorphKind("morphkind", MorphKind);
}

void TbsDataSkinEditControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("activeskinrect", ActiveSkinRect);
  BS_FONT_GROUP(k);
  k.Color("disabledfontcolor", DisabledFontColor, 0);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Rect("buttonrect", ButtonRect);
  k.Rect("activebuttonrect", ActiveButtonRect);
  k.Rect("downbuttonrect", DownButtonRect);
  k.Rect("unenabledbuttonrect", UnEnabledButtonRect);
}

void TbsDataSkinMemoControl::DefineKeys(TbsSkinKeys& k) {
  // The memo walks every edit key first, then its two background colours.
  TbsDataSkinEditControl::DefineKeys(k);
  k.Color("bgcolor", BGColor, 0);
  k.Color("activebgcolor", ActiveBGColor, 0);
}

void TbsDataSkinLabelControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  BS_FONT_GROUP(k);
}

void TbsDataSkinScrollBarControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("trackarea", TrackArea);
  k.Rect("upbuttonrect", UpButtonRect);
  k.Rect("activeupbuttonrect", ActiveUpButtonRect);
  k.Rect("downupbuttonrect", DownUpButtonRect);
  k.Rect("downbuttonrect", DownButtonRect);
  k.Rect("activedownbuttonrect", ActiveDownButtonRect);
  k.Rect("downdownbuttonrect", DownDownButtonRect);
  k.Rect("thumbrect", ThumbRect);
  k.Rect("activethumbrect", ActiveThumbRect);
  k.Rect("downthumbrect", DownThumbRect);
  k.Integer("thumboffset1", ThumbOffset1, 0);
  k.Integer("thumboffset2", ThumbOffset2, 0);
  k.Boolean("thumbtransparent", ThumbTransparent);
  k.Color("thumbtransparentcolor", ThumbTransparentColor, 0);
  k.Rect("glyphrect", GlyphRect);
  k.Rect("activeglyphrect", ActiveGlyphRect);
  k.Rect("downglyphrect", DownGlyphRect);
}

void TbsDataSkinUpDownControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("upbuttonrect", UpButtonRect);
  k.Rect("activeupbuttonrect", ActiveUpButtonRect);
  k.Rect("downupbuttonrect", DownUpButtonRect);
  k.Rect("downbuttonrect", DownButtonRect);
  k.Rect("activedownbuttonrect", ActiveDownButtonRect);
  k.Rect("downdownbuttonrect", DownDownButtonRect);
}

void TbsDataSkinComboBox::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("itemrect", ItemRect);
  k.Rect("focusitemrect", FocusItemRect);
  k.Integer("itemleftoffset", ItemLeftOffset, 0);
  k.Integer("itemrightoffset", ItemRightOffset, 0);
  k.Rect("itemtextrect", ItemTextRect);
  BS_FONT_GROUP(k);
  k.Color("focusfontcolor", FocusFontColor, 0);
  k.String("listboxname", ListBoxName, "");
  k.Rect("buttonrect", ButtonRect);
  k.Rect("activebuttonrect", ActiveButtonRect);
  k.Rect("downbuttonrect", DownButtonRect);
  k.Rect("unenabledbuttonrect", UnEnabledButtonRect);
  k.Boolean("itemstretcheffect", ItemStretchEffect);
  k.Boolean("focusitemstretcheffect", FocusItemStretchEffect);
}

void TbsDataSkinListBox::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("itemrect", ItemRect);
  k.Rect("activeitemrect", ActiveItemRect);
  k.Rect("focusitemrect", FocusItemRect);
  k.Integer("itemleftoffset", ItemLeftOffset, 0);
  k.Integer("itemrightoffset", ItemRightOffset, 0);
  k.Rect("itemtextrect", ItemTextRect);
  BS_FONT_GROUP(k);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("focusfontcolor", FocusFontColor, 0);
  k.Rect("captionrect", CaptionRect);
  // Like the grid's fixed font, the caption font walks its own four keys because FontGroup's names
  // are fixed.
  k.String("captionfontname", CaptionFontName, "Arial");
  k.Integer("captionfontheight", CaptionFontHeight, 14);
  k.FontStyle("captionfontstyle", CaptionFontStyle);
  k.Color("captionfontcolor", CaptionFontColor, 0);
  k.Rect("upbuttonrect", UpButtonRect);
  k.Rect("activeupbuttonrect", ActiveUpButtonRect);
  k.Rect("downupbuttonrect", DownUpButtonRect);
  k.Rect("downbuttonrect", DownButtonRect);
  k.Rect("activedownbuttonrect", ActiveDownButtonRect);
  k.Rect("downdownbuttonrect", DownDownButtonRect);
  k.Rect("checkbuttonrect", CheckButtonRect);
  k.Rect("activecheckbuttonrect", ActiveCheckButtonRect);
  k.Rect("downcheckbuttonrect", DownCheckButtonRect);
  // The three scroll bar names default to non-empty words, unlike the other string keys in this
  // file, so an absent key still yields a name.
  k.String("vscrollbarname", VScrollBarName, "vscrollbar");
  k.String("hscrollbarname", HScrollBarName, "hscrollbar");
  k.String("bothhscrollbarname", BothHScrollBarName, "bothhscrollbar");
}

void TbsDataSkinCheckListBox::DefineKeys(TbsSkinKeys& k) {
  // A check list box section holds every list box key first, then its three check rects.
  TbsDataSkinListBox::DefineKeys(k);
  k.Rect("itemcheckrect", ItemCheckRect);
  k.Rect("checkimagerect", CheckImageRect);
  k.Rect("uncheckimagerect", UnCheckImageRect);
}

void TbsDataSkinSpinEditControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("activeskinrect", ActiveSkinRect);
  BS_FONT_GROUP(k);
  k.Color("activefontcolor", ActiveFontColor, 0);
  k.Color("disabledfontcolor", DisabledFontColor, 0);
  k.Rect("upbuttonrect", UpButtonRect);
  k.Rect("activeupbuttonrect", ActiveUpButtonRect);
  k.Rect("downupbuttonrect", DownUpButtonRect);
  k.Rect("downbuttonrect", DownButtonRect);
  k.Rect("activedownbuttonrect", ActiveDownButtonRect);
  k.Rect("downdownbuttonrect", DownDownButtonRect);
}

void TbsDataSkinPanelControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Integer("bgpictureindex", BGPictureIndex, -1);
  k.Rect("captionrect", CaptionRect);
  // An absent "alignment" loads as taCenter. A present value that is neither "tacenter" nor
  // "taleftjustify" loads as taRightJustify.
  k.Alignment("alignment", Alignment);
  BS_FONT_GROUP(k);
  k.Rect("checkimagerect", CheckImageRect);
  k.Rect("uncheckimagerect", UnCheckImageRect);
  k.Rect("markframerect", MarkFrameRect);
  k.Rect("framerect", FrameRect);
  k.Rect("frametextrect", FrameTextRect);
  k.Integer("frameleftoffset", FrameLeftOffset, 0);
  k.Integer("framerightoffset", FrameRightOffset, 0);
}

void TbsDataSkinExPanelControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("rollhskinrect", RollHSkinRect);
  k.Rect("rollvskinrect", RollVSkinRect);
  k.Integer("rollleftoffset", RollLeftOffset, 0);
  k.Integer("rollrightoffset", RollRightOffset, 0);
  k.Integer("rolltopoffset", RollTopOffset, 0);
  k.Integer("rollbottomoffset", RollBottomOffset, 0);
  k.Rect("rollvcaptionrect", RollVCaptionRect);
  k.Rect("rollhcaptionrect", RollHCaptionRect);
  k.Rect("closebuttonrect", CloseButtonRect);
  k.Rect("closebuttonactiverect", CloseButtonActiveRect);
  k.Rect("closebuttondownrect", CloseButtonDownRect);
  k.Rect("hrollbuttonrect", HRollButtonRect);
  k.Rect("hrollbuttonactiverect", HRollButtonActiveRect);
  k.Rect("hrollbuttondownrect", HRollButtonDownRect);
  k.Rect("hrestorebuttonrect", HRestoreButtonRect);
  k.Rect("hrestorebuttonactiverect", HRestoreButtonActiveRect);
  k.Rect("hrestorebuttondownrect", HRestoreButtonDownRect);
  k.Rect("vrollbuttonrect", VRollButtonRect);
  k.Rect("vrollbuttonactiverect", VRollButtonActiveRect);
  k.Rect("vrollbuttondownrect", VRollButtonDownRect);
  k.Rect("vrestorebuttonrect", VRestoreButtonRect);
  k.Rect("vrestorebuttonactiverect", VRestoreButtonActiveRect);
  k.Rect("vrestorebuttondownrect", VRestoreButtonDownRect);
  k.Rect("captionrect", CaptionRect);
  BS_FONT_GROUP(k);
}

void TbsDataSkinGaugeControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("progressarea", ProgressArea);
  k.Rect("progressrect", ProgressRect);
  k.Integer("beginoffset", BeginOffset, 0);
  k.Integer("endoffset", EndOffset, 0);
  k.Boolean("vertical", Vertical);
  BS_FONT_GROUP(k);
  k.Boolean("progresstransparent", ProgressTransparent);
  k.Color("progresstransparentcolor", ProgressTransparentColor, 0);
  k.Boolean("progressstretch", ProgressStretch);
}

void TbsDataSkinTrackBarControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("trackarea", TrackArea);
  k.Rect("buttonrect", ButtonRect);
  k.Rect("activebuttonrect", ActiveButtonRect);
  k.Boolean("vertical", Vertical);
  k.Boolean("buttontransparent", ButtonTransparent);
  k.Color("buttontransparentcolor", ButtonTransparentColor, 0);
}

void TbsDataSkinScrollBoxControl::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Integer("bgpictureindex", BGPictureIndex, -1);
}

void TbsDataSkinControlBar::DefineKeys(TbsSkinKeys& k) {
  TbsDataSkinCustomControl::DefineKeys(k);
  k.Rect("itemrect", ItemRect);
  k.Integer("bgpictureindex", BGPictureIndex, -1);
}

// ---- kinds --------------------------------------------------------------------------------------

namespace {
// One instantiation per class gives each table row a plain function pointer with a common
// signature. The unique_ptr<T> converts to a pointer to the root class on return.
template <class T>
std::unique_ptr<TbsDataSkinControl> Make(const std::string& name) {
  return std::make_unique<T>(name);
}

// A kind word and the factory it selects.
struct Kind {
  const char* word;
  std::unique_ptr<TbsDataSkinControl> (*make)(const std::string&);
};

// This single table lies behind both the factory and the kind list, so adding a row makes a new
// kind both creatable and listed. Rows hold only literals and function pointers, so the array is
// built at compile time.
constexpr Kind kKinds[] = {
    {"panel", Make<TbsDataSkinPanelControl>},
    {"expanel", Make<TbsDataSkinExPanelControl>},
    {"menubutton", Make<TbsDataSkinMenuButtonControl>},
    {"button", Make<TbsDataSkinButtonControl>},
    {"checkradio", Make<TbsDataSkinCheckRadioControl>},
    {"gauge", Make<TbsDataSkinGaugeControl>},
    {"splitter", Make<TbsDataSkinSplitterControl>},
    {"trackbar", Make<TbsDataSkinTrackBarControl>},
    {"label", Make<TbsDataSkinLabelControl>},
    {"stdlabel", Make<TbsDataSkinStdLabelControl>},
    {"updown", Make<TbsDataSkinUpDownControl>},
    {"grid", Make<TbsDataSkinGridControl>},
    {"tab", Make<TbsDataSkinTabControl>},
    {"mainmenubar", Make<TbsDataSkinMainMenuBar>},
    {"controlbar", Make<TbsDataSkinControlBar>},
    {"memo", Make<TbsDataSkinMemoControl>},
    {"edit", Make<TbsDataSkinEditControl>},
    {"checklistbox", Make<TbsDataSkinCheckListBox>},
    {"listbox", Make<TbsDataSkinListBox>},
    {"combobox", Make<TbsDataSkinComboBox>},
    {"scrollbar", Make<TbsDataSkinScrollBarControl>},
    {"spinedit", Make<TbsDataSkinSpinEditControl>},
    {"scrollbox", Make<TbsDataSkinScrollBoxControl>},
    {"treeview", Make<TbsDataSkinTreeView>},
    {"bevel", Make<TbsDataSkinBevel>},
    {"slider", Make<TbsDataSkinSlider>},
    {"listview", Make<TbsDataSkinListView>},
    {"richedit", Make<TbsDataSkinRichEdit>},
};
}  // namespace

// Scans the table in order and compares the whole word with exact case, so "Button" or "butt"
// gives nullptr. A match returns a new description that the caller owns, with name as its IDName.
std::unique_ptr<TbsDataSkinControl> bsCreateSkinControl(const std::string& kind, const std::string& name) {
  for (const Kind& k : kKinds)
    if (kind == k.word) return k.make(name);
  return nullptr;
}

const std::vector<std::string>& bsSkinControlKinds() {
  // Built once, on the first call, by copying the table's words in table order. Initialisation of
  // a function-local static is thread-safe from C++11 on.
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> v;
    for (const Kind& k : kKinds) v.push_back(k.word);
    return v;
  }();
  return kinds;
}
