// The product's own skin, packed from assets/skin at build time.
#pragma once
#include <span>

// The stored skin's CompressedData: one zlib stream (level 9) of the stored-skin stream that
// SKIN.INI and its seven bitmaps pack into. The bytes live for the whole program.
std::span<const unsigned char> ProductSkinCompressedData();
