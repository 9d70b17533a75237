// Every stored picture by name and size, in picture-list order, for the tests
// and tools that walk them all. The driver does not include it, so none of
// this reaches the image.
#pragma once

#include "render/pictures/KeyPictures.h"

struct KEY_PICTURE_INFO {
  const CHAR8 *Name;
  const KEY_CAP_IMAGE *Pixels;
  UINTN Width;
  UINTN Height;
  UINTN Bytes;  // sizeof the stored array, what the image holds
};

#define KEY_PICTURE_INFO_ENTRY(Name, Width, Height, Builder) {#Name, Name, Width, Height, sizeof(Name)},
constexpr KEY_PICTURE_INFO mKeyPictureCatalogue[] = {KEY_PICTURE_LIST(KEY_PICTURE_INFO_ENTRY)};
#undef KEY_PICTURE_INFO_ENTRY

constexpr UINTN KEY_PICTURE_COUNT = sizeof(mKeyPictureCatalogue) / sizeof(mKeyPictureCatalogue[0]);
