// Helpers shared by the skin test programs.
#pragma once
#include <memory>
#include <string>

class TbsSkinData;
class TbsSkinForm;
class TbsCompressedStoredSkin;
class TComponent;
class TForm;
struct TRect;

// A data set holding the product's own skin, loaded from its stored (compressed) form as the
// program loads it.
std::unique_ptr<TbsSkinData> ProductSkinData();
// The product skin's INI text in the source tree (its bitmaps beside it).
std::string ProductSkinIni();
// Gives the skinned form the product skin as a program does: a data set and a stored skin packed
// from the INI text (both owned by owner), the data set set on the form, then loaded. The stored
// skin is handed back through stored when asked for.
TbsSkinData* DressWithProductSkin(TbsSkinForm* sf, TComponent* owner, TbsCompressedStoredSkin** stored = nullptr);
// A skinned MDI child of main named and captioned name, at bounds in the MDI client, dressed in
// data, shown and settled.
TbsSkinForm* NewSkinnedMdiChild(TForm* main, const std::string& name, const TRect& bounds, TbsSkinData* data);
