/*
 * Gives a skinned form the product's compressed skin for the benchmarks, creating the data set and
 * stored skin owned by owner.
 */
#include "BenchSkin.h"

#include "ProductSkin.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

TbsSkinData* AttachProductSkin(TbsSkinForm* sf, TComponent* owner) {
  auto* data = new TbsSkinData(owner);
  auto* stored = new TbsCompressedStoredSkin(owner);
  auto bytes = ProductSkinCompressedData();
  stored->SetData(bytes.data(), bytes.size());
  sf->SetSkinData(data);
  data->SetCompressedStoredSkin(stored);
  return data;
}
