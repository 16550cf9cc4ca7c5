/*
 * Sets up the product skin for tests, either loaded from the compressed bytes the program carries
 * or packed from the INI text in the source tree, and makes skinned MDI children that can share
 * one data set.
 */
#include "SkinTestSupport.h"

#include <QApplication>

#include "Forms.h"

#include "ProductSkin.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

std::unique_ptr<TbsSkinData> ProductSkinData() {
  // This stored skin has no owner and lives only until the function returns, after the data set
  // has loaded from it.
  TbsCompressedStoredSkin stored(nullptr);
  auto bytes = ProductSkinCompressedData();
  stored.SetData(bytes.data(), bytes.size());
  auto data = std::make_unique<TbsSkinData>(nullptr);
  data->LoadCompressedStoredSkin(&stored);
  return data;
}

std::string ProductSkinIni() { return std::string(POINTZERO_FIXTURES) + "/../../assets/skin/SKIN.INI"; }

TbsSkinData* DressWithProductSkin(TbsSkinForm* sf, TComponent* owner, TbsCompressedStoredSkin** stored) {
  auto* data = new TbsSkinData(owner);
  auto* packed = new TbsCompressedStoredSkin(owner);
  packed->PackFromIniFile(ProductSkinIni());
  sf->SetSkinData(data);
  data->LoadCompressedStoredSkin(packed);
  if (stored) *stored = packed;
  return data;
}

TbsSkinForm* NewSkinnedMdiChild(TForm* main, const std::string& name, const TRect& bounds, TbsSkinData* data) {
  auto* f = new TForm(main);
  f->SetName(name);
  f->SetCaption(name);
  f->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  f->SetFormStyle(fsMDIChild);
  auto* sf = new TbsSkinForm(f);
  sf->SetSkinData(data);
  f->Show();
  // Pending events are processed so the child is shown and laid out before the caller looks at it.
  QApplication::processEvents();
  return sf;
}
