// The driver's one private context, with the published protocol at its head,
// and the operations of the driver core.
#pragma once

#include "KeyMap.h"
#include "OnScreenKeyboard.h"
#include "PlatformServices.h"
#include "PointerDevice.h"
#include "Uefi.h"
#include "UefiGlobals.h"
#include "UefiHelpers.h"
#include "core/ModuleGlobals.h"

// Both cases of one letter cell's legend, kept so that Shift and CapsLock
// redraws need no font request.
struct LETTER_KEY_RECORD {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *UpperImage;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *LowerImage;
  UINTN X;
  UINTN Y;
  UINT8 Index;
};
static_assert(sizeof(LETTER_KEY_RECORD) == 20, "LETTER_KEY_RECORD layout");

#define LETTER_KEY_COUNT 26u

// Pixel size of a character cell of the text console, whose text area is
// taken to be centred on the screen.
#define TEXT_CELL_WIDTH  8u
#define TEXT_CELL_HEIGHT 19u

struct ON_SCREEN_KEYBOARD_PRIVATE {
  ON_SCREEN_KEYBOARD_PROTOCOL Protocol;
  EFI_HANDLE Handle;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  EFI_HII_FONT_PROTOCOL *HiiFont;
  LETTER_KEY_RECORD LetterKeys[LETTER_KEY_COUNT];
  EFI_FONT_DISPLAY_INFO *FontDisplayInfo;
  POINTER_DEVICE_PROTOCOL *PointerDevice;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut;
  UINTN TextOriginX;
  UINTN TextOriginY;
  EFI_EVENT DelZoneEndEvent;
  VOID *DelZoneEndRegistration;
  EFI_EVENT PollTimerEvent;
  UINTN DelZoneColumn;
  UINTN DelZoneRow;
  BOOLEAN DelZoneEnabled;
  UINTN KeyboardButtonY;
  UINTN KeyboardButtonX;
  UINTN EscButtonY;
  UINTN EscButtonX;
  BOOLEAN KeyboardButtonActive;
  BOOLEAN Initialized;
  BOOLEAN KeyboardVisible;
  UINTN ScreenWidth;
  UINTN ScreenHeight;
  UINTN TextRows;
  UINTN TextColumns;
  UINTN KeyboardX;
  UINTN KeyboardY;
  UINTN KeyboardRight;
  UINTN KeyboardBottom;
  UINTN DefaultKeyboardX;
  UINTN DefaultKeyboardY;
  UINTN KeyboardWidth;
  UINTN KeyboardHeight;
  UINTN ShiftKeyX;
  UINTN ShiftKeyY;
  UINTN AltKeyX;
  UINTN AltKeyY;
  UINTN CtrlKeyX;
  UINTN CtrlKeyY;
  UINTN CapsLockKeyX;
  UINTN CapsLockKeyY;
  UINTN HighlightX;
  UINTN HighlightY;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *SavedBackground;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *ScreenCapture;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *KeyboardImage;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *CellBuffer;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *LegendBuffer;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *WideKeyBuffer;
  UINTN LayoutIndex;
  UINTN Columns;
  UINTN Rows;
  UINTN CellWidth;
  UINTN CellHeight;
  BOOLEAN HasCapsLockKey;
  BOOLEAN HasShiftKey;
  BOOLEAN CallerManagedScreen;
  BOOLEAN HighlightShown;
  BOOLEAN Hiding;
  UINT16 LegendWidth;
  UINT16 LegendHeight;
};

// The fields in their order, under IA32 rules.
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Protocol) == 0, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Handle) == 72, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Gop) == 76, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, HiiFont) == 80, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, LetterKeys) == 84, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, FontDisplayInfo) == 604, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, PointerDevice) == 608, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, TextOut) == 612, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, TextOriginX) == 616, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, TextOriginY) == 620, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DelZoneEndEvent) == 624, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DelZoneEndRegistration) == 628, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, PollTimerEvent) == 632, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DelZoneColumn) == 636, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DelZoneRow) == 640, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DelZoneEnabled) == 644, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardButtonY) == 648, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardButtonX) == 652, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, EscButtonY) == 656, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, EscButtonX) == 660, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardButtonActive) == 664, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Initialized) == 665, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardVisible) == 666, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, ScreenWidth) == 668, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, ScreenHeight) == 672, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, TextRows) == 676, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, TextColumns) == 680, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardX) == 684, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardY) == 688, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardRight) == 692, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardBottom) == 696, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DefaultKeyboardX) == 700, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, DefaultKeyboardY) == 704, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardWidth) == 708, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardHeight) == 712, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, ShiftKeyX) == 716, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, ShiftKeyY) == 720, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, AltKeyX) == 724, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, AltKeyY) == 728, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CtrlKeyX) == 732, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CtrlKeyY) == 736, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CapsLockKeyX) == 740, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CapsLockKeyY) == 744, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, HighlightX) == 748, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, HighlightY) == 752, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, SavedBackground) == 756, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, ScreenCapture) == 760, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, KeyboardImage) == 764, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CellBuffer) == 768, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, LegendBuffer) == 772, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, WideKeyBuffer) == 776, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, LayoutIndex) == 780, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Columns) == 784, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Rows) == 788, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CellWidth) == 792, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CellHeight) == 796, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, HasCapsLockKey) == 800, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, HasShiftKey) == 801, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, CallerManagedScreen) == 802, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, HighlightShown) == 803, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, Hiding) == 804, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, LegendWidth) == 806, "context layout");
static_assert(offsetof(ON_SCREEN_KEYBOARD_PRIVATE, LegendHeight) == 808, "context layout");
static_assert(sizeof(ON_SCREEN_KEYBOARD_PRIVATE) == 812, "context layout");

// The protocol is the head of the context, so every slot's This is the context.
inline ON_SCREEN_KEYBOARD_PRIVATE *KeyboardFromProtocol(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  return reinterpret_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(This);
}

// ---------------------------------------------------------------------------
// Driver entry and arrival notifications
// ---------------------------------------------------------------------------
extern "C" EFI_STATUS EFIAPI OnScreenKeyboardDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

EFI_STATUS RegisterProtocolNotifyEvent(EFI_GUID *ProtocolGuid, EFI_EVENT_NOTIFY NotifyFunction, VOID *NotifyContext,
                                       VOID **Registration, EFI_EVENT *Event);
VOID EFIAPI GraphicsOutputNotify(EFI_EVENT Event, VOID *Context);
VOID EFIAPI SimpleTextOutNotify(EFI_EVENT Event, VOID *Context);

// ---------------------------------------------------------------------------
// Slots of the driver core
// ---------------------------------------------------------------------------
EFI_STATUS EFIAPI InitializeKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI KeyboardReserved(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI ShowKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI HideKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This);
BOOLEAN EFIAPI UpdateSavedBackground(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI GetKeyboardSize(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN *Width, UINTN *Height);
EFI_STATUS EFIAPI SetKeyboardPosition(ON_SCREEN_KEYBOARD_PROTOCOL *This, BOOLEAN UseDefault, UINTN Y, UINTN X);
EFI_STATUS EFIAPI GetKeyboardPosition(ON_SCREEN_KEYBOARD_PROTOCOL *This, BOOLEAN Default, UINTN *Y, UINTN *X);
EFI_STATUS EFIAPI SetPointerDevice(ON_SCREEN_KEYBOARD_PROTOCOL *This, POINTER_DEVICE_PROTOCOL *PointerDevice);
EFI_STATUS EFIAPI StopKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI SetGraphicsOutput(ON_SCREEN_KEYBOARD_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_PROTOCOL *GraphicsOutput,
                                    BOOLEAN CallerManaged);
EFI_STATUS EFIAPI RedrawKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI GetKeyboardImage(ON_SCREEN_KEYBOARD_PROTOCOL *This, VOID **Buffer);

VOID ComputeTextOrigin(ON_SCREEN_KEYBOARD_PRIVATE *Private);
VOID ComputeDefaultKeyboardPlace(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN CellWidth, UINTN CellHeight);

VOID CaptureKeyboardArea(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer);

// The part of a screen rectangle that lies on the current screen. Source is
// the offset inside the rectangle (and inside a buffer of its size),
// Destination the screen position. Positions wrap like every unsigned
// coordinate of the driver: a rectangle that starts at 0xFFFFFFF0 reaches
// 16 pixels to the left of the screen.
struct SCREEN_CLIP {
  UINTN SourceX;
  UINTN SourceY;
  UINTN DestinationX;
  UINTN DestinationY;
  UINTN Width;
  UINTN Height;
};

BOOLEAN ClipToScreen(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINTN X, UINTN Y,
                     UINTN Width, UINTN Height, SCREEN_CLIP *Clip);
EFI_STATUS BltScreenBlock(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop,
                          EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN X,
                          UINTN Y, UINTN Width, UINTN Height);
EFI_STATUS BltKeyboardArea(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer,
                           EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation);
