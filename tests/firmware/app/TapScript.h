// Taps on the shown keyboard, as the cases script them: pointer steps for
// the helper's device (one step per poll of the driver's timer), the
// keyboard geometry they are written for, and what a tap case works with.
#pragma once

#include "KeyRecord.h"
#include "RigCases.h"

#define CELL_WIDTH     32u
#define CELL_HEIGHT    38u
#define COLUMNS        12u  // both the full and the symbols layout
#define FULL_ROWS      5u
#define SYMBOLS_ROWS   4u
#define FULL_TOGGLE    48u
#define SYMBOLS_TOGGLE 36u

// Cells of the full layout that no character types.
#define CAPS_LOCK_CELL 24u
#define SHIFT_CELL     36u
#define CTRL_CELL      52u
#define ALT_CELL       53u
#define LEFT_CELL      55u

#define STATE_IDLE     0u
#define STATE_RELEASED 2u
#define STATE_PRESSED  6u

STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kBorder = {0x01, 0x00, 0x00, 0x00};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kFace = {0x41, 0x32, 0x32, 0x00};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kHighlight = {0xFF, 0xFF, 0xFF, 0x00};
// A cell drawn pressed (a latched modifier, a lit CapsLock) has this ring
// inside its frame where a normal cell shows its face colour.
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kPressedRing = {0xFE, 0xFF, 0xFF, 0x00};

// A pointer script and the keyboard geometry it is written for.
struct TAP_SCRIPT {
  RIG_POINTER_STEP Steps[RIG_POINTER_SCRIPT_SIZE];
  UINTN Count;
  BOOLEAN Overflow;
  UINTN Layout;  // the layout shown when the steps so far have played
  UINTN KeyboardX;
  UINTN FullY;  // top of the full layout; the symbols layout is one row lower
};

// What the tap cases work with.
struct TAP_RUN {
  RIG_CONTROL_PROTOCOL *Control;
  OSK *Keyboard;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  KEY_RECORD_PROTOCOL *KeyRecord;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *TextInEx;
};

VOID AddStep(TAP_SCRIPT *Script, UINT32 State, UINTN X, UINTN Y);
VOID AddIdle(TAP_SCRIPT *Script, UINTN Steps);
UINTN CellCentreX(const TAP_SCRIPT *Script, UINTN Index);
UINTN CellCentreY(const TAP_SCRIPT *Script, UINTN Index);
VOID AddTap(TAP_SCRIPT *Script, UINTN Index);
VOID AddToggle(TAP_SCRIPT *Script);
// A tap on a cell of the full layout, switching to it first if needed.
VOID AddFullTap(TAP_SCRIPT *Script, UINTN Index);
// '\r' taps Enter, '\b' Backspace; FALSE for a character no cell types.
BOOLEAN AddText(TAP_SCRIPT *Script, const CHAR8 *Text);

BOOLEAN StartTapRun(TAP_RUN *Run, BOOLEAN SetScreen);
BOOLEAN StartScript(TAP_RUN *Run, TAP_SCRIPT *Script);
BOOLEAN StartShellTapRun(TAP_RUN *Run, TAP_SCRIPT *Script);
BOOLEAN PlayScript(TAP_RUN *Run, const TAP_SCRIPT *Script);
VOID EndTapRun(TAP_RUN *Run);

EFI_GRAPHICS_OUTPUT_BLT_PIXEL ReadPixel(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINTN X, UINTN Y);
BOOLEAN SameColor(EFI_GRAPHICS_OUTPUT_BLT_PIXEL A, EFI_GRAPHICS_OUTPUT_BLT_PIXEL B);
BOOLEAN ExpectConInText(const CHAR8 *Text);
