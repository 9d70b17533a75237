// The on-screen Esc and keyboard buttons: slot 5 draws them and hands their
// rectangles to the pointer device, the three signal notifications switch
// the keyboard button's look or type Esc, and slot 17 switches the look and
// shows or hides the keyboard.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"
#include "render/pictures/KeyPictures.h"
#include "UefiHelpers.h"

// Button places: left edges counted back from the right edge of the text
// area (or of the screen when the caller manages it), tops below the text
// area's top (or fixed).
#define KEYBOARD_BUTTON_INSET        60u
#define ESC_BUTTON_INSET             118u
#define BUTTON_TOP_GAP               2u
#define CALLER_KEYBOARD_BUTTON_INSET 62u
#define CALLER_ESC_BUTTON_INSET      120u
#define CALLER_BUTTON_TOP            77u
// How far left of the Esc button the pointer still counts as over the buttons.
#define BUTTON_CURSOR_REACH 11u

// Which look DrawKeyboardButton gives the keyboard button.
enum BUTTON_LOOK { LookInactive, LookActive, LookCurrent };

// What a signal notification does between its cursor calls.
enum BUTTON_SIGNAL { SignalButtonActive, SignalButtonInactive, SignalEscape };

// Draws the on-screen part of a 54x40 button picture at (X, Y); nothing
// without a graphics output.
STATIC VOID DrawButtonPicture(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN X, UINTN Y) {
  // Blt only reads a buffer it copies to the screen.
  BltScreenBlock(Private, Private->Gop, const_cast<KEY_CAP_IMAGE *>(Picture), EfiBltBufferToVideo, X, Y, BUTTON_WIDTH,
                 BUTTON_HEIGHT);
}

// Draws the keyboard button at its stored place and records its look. The
// picture and the flag change together at TPL_NOTIFY, so that a signal
// arriving in between cannot leave one look drawn and the other recorded.
STATIC VOID DrawKeyboardButton(ON_SCREEN_KEYBOARD_PRIVATE *Private, BUTTON_LOOK Look) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  BOOLEAN Active = (Look == LookCurrent) ? Private->KeyboardButtonActive : (Look == LookActive);
  DrawButtonPicture(Private, Active ? mKeyboardButtonActiveImage : mKeyboardButtonInactiveImage,
                    Private->KeyboardButtonX, Private->KeyboardButtonY);
  Private->KeyboardButtonActive = Active;
  gBS->RestoreTPL(OldTpl);
}

// Hides the cursor (when there is a pointer device) and holds it against
// the signal notifications, both before any of them can run in between;
// returns the hold as it was, for the caller to put back.
STATIC BOOLEAN HoldCursor(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  BOOLEAN WasHeld = mButtonCursorHeld;
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  if (Pointer != NULL) {
    Pointer->HideCursor(Pointer);
  }
  mButtonCursorHeld = TRUE;
  gBS->RestoreTPL(OldTpl);
  return WasHeld;
}

// The rectangle the pointer device gets for a button at (X, Y): the part of
// it on the screen, so that a button near an edge never gives a rectangle
// that wraps past it; all zero when none of the button is on the screen.
STATIC VOID FillButtonRect(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, BUTTON_RECT *Rect) {
  SCREEN_CLIP Clip;
  if (!ClipToScreen(Private, Private->Gop, X, Y, BUTTON_WIDTH, BUTTON_HEIGHT, &Clip)) {
    Rect->Left = Rect->Right = Rect->Top = Rect->Bottom = 0;
    return;
  }
  Rect->Left = (UINT32)Clip.DestinationX;
  Rect->Right = (UINT32)(Clip.DestinationX + Clip.Width);
  Rect->Top = (UINT32)Clip.DestinationY;
  Rect->Bottom = (UINT32)(Clip.DestinationY + Clip.Height);
}

// Slot 5: draws both buttons and hands their rectangles to the pointer
// device. A cursor hidden here stays hidden.
EFI_STATUS EFIAPI DrawButtons(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut = Private->TextOut;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Private->Gop;
  if (TextOut == NULL || Gop == NULL || Gop->Mode == NULL || Gop->Mode->Info == NULL) {
    return EFI_NOT_FOUND;
  }
  if (EFI_ERROR(LocateIfMissing(&gPointerDeviceProtocolGuid, (VOID **)&Private->PointerDevice))) {
    return EFI_NOT_FOUND;
  }
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  Private->ScreenWidth = Gop->Mode->Info->HorizontalResolution;
  Private->ScreenHeight = Gop->Mode->Info->VerticalResolution;

  // Near the buttons as drawn last time; before the first call EscButtonX is
  // 0 and the unsigned bound lies past every screen position.
  UINT32 X = 0;
  UINT32 Y = 0;
  UINT32 Z = 0;
  Pointer->GetPosition(Pointer, &X, &Y, &Z);
  BOOLEAN Near =
      (X >= (UINT32)(Private->EscButtonX - BUTTON_CURSOR_REACH) && Y <= (UINT32)(Private->EscButtonY + BUTTON_HEIGHT));
  BOOLEAN WasHeld = Near ? HoldCursor(Private) : mButtonCursorHeld;

  if (TextOut->Mode != NULL) {
    TextOut->QueryMode(TextOut, (UINTN)TextOut->Mode->Mode, &Private->TextColumns, &Private->TextRows);
  }
  ComputeTextOrigin(Private);

  UINTN KeyboardButtonX;
  UINTN EscButtonX;
  UINTN ButtonY;
  if (Private->CallerManagedScreen) {
    KeyboardButtonX = Private->ScreenWidth - CALLER_KEYBOARD_BUTTON_INSET;
    EscButtonX = Private->ScreenWidth - CALLER_ESC_BUTTON_INSET;
    ButtonY = CALLER_BUTTON_TOP;
  } else {
    UINTN TextRight = Private->TextOriginX + TEXT_CELL_WIDTH * Private->TextColumns;
    KeyboardButtonX = TextRight - KEYBOARD_BUTTON_INSET;
    EscButtonX = TextRight - ESC_BUTTON_INSET;
    ButtonY = Private->TextOriginY + BUTTON_TOP_GAP;
  }

  BUTTON_RECT Rects[3];
  Private->KeyboardButtonX = KeyboardButtonX;
  Private->KeyboardButtonY = ButtonY;
  DrawKeyboardButton(Private, LookCurrent);
  FillButtonRect(Private, KeyboardButtonX, ButtonY, &Rects[0]);
  Rects[1] = Rects[0];

  Private->EscButtonX = EscButtonX;
  Private->EscButtonY = ButtonY;
  DrawButtonPicture(Private, mEscButtonImage, EscButtonX, ButtonY);
  FillButtonRect(Private, EscButtonX, ButtonY, &Rects[2]);

  Pointer->SetButtonRects(Pointer, Rects);
  mButtonCursorHeld = WasHeld;
  return EFI_SUCCESS;
}

// Slot 17: switches the keyboard button's look and shows (2) or hides (3)
// the keyboard; any other action only hides and shows the cursor.
EFI_STATUS EFIAPI KeyboardButtonAction(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINT8 Action) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  BOOLEAN WasHeld = HoldCursor(Private);
  if (Action == KEYBOARD_BUTTON_ACTION_SHOW) {
    DrawKeyboardButton(Private, LookActive);
    ShowKeyboard(This);
  } else if (Action == KEYBOARD_BUTTON_ACTION_HIDE) {
    DrawKeyboardButton(Private, LookInactive);
    HideKeyboard(This);
  }
  // Released before the cursor comes back: a signal in between then brackets
  // its own drawing.
  mButtonCursorHeld = WasHeld;
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  if (Pointer == NULL) {
    return EFI_SUCCESS;
  }
  return Pointer->ShowCursor(Pointer);
}

// The body of the three signal notifications, bracketed by the cursor
// calls unless a drawing slot holds the cursor.
STATIC VOID RunButtonSignal(VOID *Context, BUTTON_SIGNAL Signal) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Context);
  POINTER_DEVICE_PROTOCOL *Pointer = mButtonCursorHeld ? NULL : Private->PointerDevice;
  if (Pointer != NULL) {
    Pointer->HideCursor(Pointer);
  }
  if (Signal == SignalEscape) {
    SubmitScanCode(SCAN_CODE_ESC);
  } else {
    DrawKeyboardButton(Private, Signal == SignalButtonActive ? LookActive : LookInactive);
  }
  if (Pointer != NULL) {
    Pointer->ShowCursor(Pointer);
  }
}

// Arrival of BUTTON_ACTIVE_PROTOCOL: the keyboard button turns green.
VOID EFIAPI ButtonActiveNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  RunButtonSignal(Context, SignalButtonActive);
}

// Arrival of BUTTON_INACTIVE_PROTOCOL: the keyboard button turns cream.
VOID EFIAPI ButtonInactiveNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  RunButtonSignal(Context, SignalButtonInactive);
}

// Arrival of ESCAPE_KEY_PROTOCOL: types Esc (the make code alone).
VOID EFIAPI EscapeKeyNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  RunButtonSignal(Context, SignalEscape);
}
