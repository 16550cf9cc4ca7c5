// skingallery: see SkinGallery.h.
#include "SkinGallery.h"

int main(int argc, char** argv) { return SkinGalleryMain(argc, argv); }
