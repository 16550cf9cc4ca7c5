// The product skin for the skin engine's benchmarks.
#pragma once

class TComponent;
class TbsSkinData;
class TbsSkinForm;

// Gives the skinned form the product skin as the program does: a data set and the stored skin
// holding the product's compressed bytes (both owned by owner), the data set set on the form,
// then the stored skin set on the data set. Returns the data set.
TbsSkinData* AttachProductSkin(TbsSkinForm* sf, TComponent* owner);
