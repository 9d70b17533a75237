// The emulated USB tablet's reports as a pointer: where the left button and
// the absolute X and Y sit in a report (found in the HID report descriptor),
// and the state machine that turns reports into the pointer device's event
// codes. Pure code, no firmware calls: the host tests run it as it is.
#pragma once

#include "PointerDevice.h"
#include "Uefi.h"

// A field of a report: its first bit (bit 0 is the low bit of byte 0) and width.
struct HID_FIELD {
  UINT32 Offset;
  UINT32 Size;
};

// Where the pointer's values are in each input report.
struct TABLET_REPORT_FORMAT {
  HID_FIELD Button;  // usage 1 of the Button page: the left button
  HID_FIELD X;       // Generic Desktop X, absolute
  HID_FIELD Y;       // Generic Desktop Y, absolute
  UINT32 XMax;       // logical maxima: the far edge of each axis
  UINT32 YMax;
  UINT32 ReportBytes;
};

BOOLEAN ParseTabletReportDescriptor(const UINT8 *Descriptor, UINTN Length, TABLET_REPORT_FORMAT *Format);
UINT32 ReadReportField(const UINT8 *Report, UINTN Length, HID_FIELD Field);
UINT32 ScaleTabletAxis(UINT32 Raw, UINT32 RawMax, UINT32 Low, UINT32 High);

// Button changes not yet read, oldest first; they alternate press, release.
#define TABLET_EDGE_SLOTS 8u

struct TABLET_EDGE {
  BOOLEAN Down;
  UINT32 X;
  UINT32 Y;
};

// What the reports said and what GetState has told so far (raw units).
struct TABLET_STATE {
  BOOLEAN ButtonDown;  // as the latest report has it
  UINT32 X;            // position of the latest report
  UINT32 Y;
  TABLET_EDGE Edges[TABLET_EDGE_SLOTS];
  UINT32 EdgeCount;
  BOOLEAN ReportedDown;  // the last event code read left the button held
  BOOLEAN EventPending;  // GetPosition owes the place of the event just read
  UINT32 EventX;
  UINT32 EventY;
};

VOID TabletRecordReport(TABLET_STATE *State, BOOLEAN Down, UINT32 X, UINT32 Y);
UINT32 TabletTakeEvent(TABLET_STATE *State);
VOID TabletTakePosition(TABLET_STATE *State, UINT32 *X, UINT32 *Y);
