// RIG_CONTROL_PROTOCOL: the firmware rig's own interface between its boot
// application and its resident helper. The helper stands in for the
// platform services that OVMF lacks (for now the pointer device) and does
// on request what a platform would do around the driver.
#pragma once

#include "PointerDevice.h"
#include "Uefi.h"

// clang-format off
#define RIG_CONTROL_PROTOCOL_GUID \
  { 0xbc742866, 0xd000, 0x4ad3, { 0x88, 0x83, 0xaa, 0xff, 0xbb, 0x27, 0x0d, 0xcc } }
// clang-format on

// One scripted pointer event: GetState reports State once (then 0 until the
// next step), and GetPosition reports X, Y from that read on. Each GetState
// takes one step, so steps play at the poll rate; State 0 is an idle step.
struct RIG_POINTER_STEP {
  UINT32 State;
  UINT32 X;
  UINT32 Y;
};

// Slots of POINTER_DEVICE_PROTOCOL, as logged.
enum RIG_POINTER_MEMBER {
  RigPointerReserved0 = 0,
  RigPointerReserved1 = 1,
  RigPointerSetZone = 2,
  RigPointerReserved3 = 3,
  RigPointerHideCursor = 4,
  RigPointerShowCursor = 5,
  RigPointerGetPosition = 6,
  RigPointerReserved7 = 7,
  RigPointerSetPointerMode = 8,
  RigPointerGetState = 9,
  RigPointerReserved10 = 10,
  RigPointerSetRange = 11,
  RigPointerSetButtonRects = 12
};

// One logged call: the slot and up to four UINT32 arguments after This.
struct RIG_POINTER_CALL {
  UINT32 Member;
  UINT32 Args[4];
};

#define RIG_POINTER_LOG_SIZE    512u
#define RIG_POINTER_SCRIPT_SIZE 1024u
// A step that GetState reports as 0 without moving on until the runner's
// acknowledgement byte arrives on the rig's UART: the script waits there
// while the runner takes a screenshot.
#define RIG_POINTER_WAIT_FOR_RUNNER 0xFFFFFFFFu

// What the helper's pointer device has seen, readable by the application.
struct RIG_POINTER_STATE {
  BOOLEAN CursorShown;
  UINT32 ReservedCalls;   // calls of slots 0, 1, 3, 7, 10, which no caller may make
  UINT32 LogCount;        // calls logged; past RIG_POINTER_LOG_SIZE only counted
  UINT32 CallCounts[13];  // calls per slot, never wrapped
  RIG_POINTER_CALL Log[RIG_POINTER_LOG_SIZE];
  BUTTON_RECT ButtonRects[3];  // the last three rectangles given to SetButtonRects
  RIG_POINTER_STEP Script[RIG_POINTER_SCRIPT_SIZE];
  UINT32 ScriptCount;
  UINT32 ScriptNext;
  UINT32 X;
  UINT32 Y;
};

struct RIG_CONTROL_PROTOCOL;

struct RIG_CONTROL_PROTOCOL {
  UINT32 Revision;
  // The helper's pointer device, also installed on its own handle.
  POINTER_DEVICE_PROTOCOL *PointerDevice;
  RIG_POINTER_STATE *Pointer;
  // Replaces the pointer script and clears the log; the cursor starts shown.
  EFI_STATUS(EFIAPI *ResetPointer)(RIG_CONTROL_PROTOCOL *This, const RIG_POINTER_STEP *Steps, UINTN Count);
  // Puts every graphics output into the mode of Width x Height, as a platform
  // would before drawing; EFI_NOT_FOUND when no graphics output has it.
  EFI_STATUS(EFIAPI *SetScreenMode)(RIG_CONTROL_PROTOCOL *This, UINT32 Width, UINT32 Height);
  // OVMF's font service delivers glyphs only to a request in the system
  // colours. On: its GetGlyph answers every request with the system font's
  // glyph painted in the requested colours, as a platform's font would; off:
  // as the firmware answers. EFI_NOT_FOUND without a font service.
  EFI_STATUS(EFIAPI *PaintGlyphs)(RIG_CONTROL_PROTOCOL *This, BOOLEAN On);
};

#define RIG_CONTROL_REVISION 2u
