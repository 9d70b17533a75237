// Every simulated device for host tests, one header each: the graphics
// output, the text console, the glyph source and the platform pointer device.
// (SimDeviceCommon.h says how the devices behave.)
#pragma once

#include "SimGraphicsOutput.h"
#include "SimHiiFont.h"
#include "SimPointerDevice.h"
#include "SimTextOutput.h"
