// What the simulated firmware's devices for host tests share: the pixel type
// and its comparisons. Every record in a device log carries a serial from one
// counter shared by all devices, so tests can order calls across devices
// (cursor hidden before a Blt, and so on).
//
// Each device is a C++ object that owns a real protocol struct (Interface())
// whose members the code under test calls; the methods are the test's side:
// set-up, scripted faults, call logs, direct pixel access. Devices may be
// created several times; none may be copied. Installing a device puts its
// interface into the protocol database on the firmware side (not logged, no
// fault injection, arrival notifications run).
//
// Misuse that real firmware would punish, or that the driver must never do
// (a forbidden pointer-device slot, GetGlyph with *Blt already set), fails
// the running test with ADD_FAILURE() and a message starting with "sim:".
#pragma once

#include "SimBootServices.h"
#include "Uefi.h"

#include <string>

namespace Sim {

typedef EFI_GRAPHICS_OUTPUT_BLT_PIXEL PIXEL;

// Exact equality of all four bytes, or of Blue, Green and Red only.
inline bool SamePixel(const PIXEL &A, const PIXEL &B) {
  return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red && A.Reserved == B.Reserved;
}
inline bool SameRgb(const PIXEL &A, const PIXEL &B) { return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red; }
constexpr PIXEL MakePixel(UINT8 Blue, UINT8 Green, UINT8 Red, UINT8 Reserved = 0) {
  return PIXEL{Blue, Green, Red, Reserved};
}
// "B=.. G=.. R=.. X=.." for failure messages.
std::string PixelText(const PIXEL &P);

}  // namespace Sim
