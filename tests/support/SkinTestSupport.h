// Helpers shared by the skin test programs.
#pragma once
#include <memory>
#include <string>

class TbsSkinData;

// A data set holding the product's own skin, loaded from its stored (compressed) form as the
// program loads it.
std::unique_ptr<TbsSkinData> ProductSkinData();
// The product skin's INI text in the source tree (its bitmaps beside it).
std::string ProductSkinIni();
