// The driver's built-in key and button pictures, raw pixels, each declared at
// the size its entry in the picture list gives.
#pragma once

#include "KeyMap.h"
#include "render/KeyDrawing.h"
#include "render/pictures/KeyPictureList.h"

#define KEY_PICTURE_DECLARATION(Name, Width, Height, Builder) extern const KEY_CAP_IMAGE Name[Width * Height];
KEY_PICTURE_LIST(KEY_PICTURE_DECLARATION)
#undef KEY_PICTURE_DECLARATION
