// The definitions of the module globals listed in ModuleGlobals.h; a load of
// the image zero-fills them all.
#include "core/ModuleGlobals.h"

#include "conin/VirtualConIn.h"

DRIVER_GLOBALS(DEFINE_MODULE_GLOBAL)
