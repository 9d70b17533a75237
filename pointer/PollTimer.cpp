// The 20 ms poll timer: one pointer event per tick, the Delete hot zone's
// test, the hit test of the key grid, the press highlight, and the scan
// codes or layout switch a tap on a key gives.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"
#include "render/Render.h"

// Characters of the symbols layout that a PS/2 keyboard types with Shift;
// their cells carry the make code of the unshifted key.
STATIC constexpr CHAR8 mImplicitShiftCharacters[] = "~!@#$%^&()_{}|:\"<>?";
static_assert(sizeof(mImplicitShiftCharacters) == 20, "19 characters and the end byte");

// Cells of the two layout toggle keys, recognised by index alone.
#define FULL_TOGGLE_INDEX    48u
#define SYMBOLS_TOGGLE_INDEX 36u

// The pixel row inside a text row from which the timer counts that row.
#define TEXT_ROW_START 9u
// The Delete hot zone: text columns and rows past its top-left cell.
#define DEL_ZONE_EXTRA_COLUMNS 8u
#define DEL_ZONE_EXTRA_ROWS    2u

// The make code of the key whose UEFI scan code is Delete, from the table
// the translation uses.
STATIC UINT8 DeleteMakeCode(VOID) {
  for (const EXTENDED_KEY_ENTRY *Entry = mExtendedKeys; Entry->MakeCode != EXTENDED_KEY_END; Entry++) {
    if (Entry->ScanCode == SCAN_DELETE) {
      return Entry->MakeCode;
    }
  }
  return 0;
}

// TRUE for the characters that need the implicit Left Shift.
STATIC BOOLEAN NeedsImplicitShift(UINT8 Character) {
  for (UINTN Index = 0; Index + 1 < sizeof(mImplicitShiftCharacters); Index++) {
    if ((UINT8)mImplicitShiftCharacters[Index] == Character) {
      return TRUE;
    }
  }
  return FALSE;
}

// Takes the highlight off the cell that carries it, if one is shown.
STATIC VOID RemoveHighlight(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  if (Private->HighlightShown) {
    SetKeyHighlight(Private, Private->HighlightX, Private->HighlightY, Private->CellWidth, Private->CellHeight, FALSE);
  }
}

// TRUE when a release at X, Y lies in the armed Delete hot zone. Text rows
// are counted from 9 pixel rows below the text origin, so the first 9 rows
// of the text area, like every position left of or above the origin, give
// huge values that no zone reaches.
STATIC BOOLEAN InDelZone(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINT32 X, UINT32 Y) {
  UINT32 TextCol = (UINT32)(X - (UINT32)Private->TextOriginX) / TEXT_CELL_WIDTH;
  UINT32 Down = Y - (UINT32)Private->TextOriginY;
  UINT32 TextRow = Down / TEXT_CELL_HEIGHT;
  if (Down % TEXT_CELL_HEIGHT < TEXT_ROW_START) {
    TextRow--;
  }
  UINT32 Column = (UINT32)Private->DelZoneColumn;
  UINT32 Row = (UINT32)Private->DelZoneRow;
  return Private->DelZoneEnabled && TextCol >= Column && TextCol <= Column + DEL_ZONE_EXTRA_COLUMNS && TextRow >= Row &&
         TextRow <= Row + DEL_ZONE_EXTRA_ROWS;
}

// Sends what a released or clicked cell types: a layout switch for the two
// toggle cells, else its make code, with a Left Shift around it for the
// shifted characters of the symbols layout.
STATIC VOID SendKey(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN Index) {
  if (Private->LayoutIndex == LAYOUT_FULL && Index == FULL_TOGGLE_INDEX) {
    Private->Protocol.SetLayout(&Private->Protocol, LAYOUT_SYMBOLS);
    return;
  }
  if (Private->LayoutIndex == LAYOUT_SYMBOLS && Index == SYMBOLS_TOGGLE_INDEX) {
    Private->Protocol.SetLayout(&Private->Protocol, LAYOUT_FULL);
    return;
  }
  if (mCurrentKeyMap == NULL || Index >= Private->Columns * Private->Rows) {
    return;
  }
  const KEY_MAP_ENTRY Entry = mCurrentKeyMap[Index];
  // The break follows the character at once: a Shift held until a reader
  // takes a key would shift the keys tapped ahead of the reader too. The
  // queued character keeps its Shift.
  BOOLEAN Shifted = Private->LayoutIndex == LAYOUT_SYMBOLS && NeedsImplicitShift(Entry.Character);
  if (Shifted) {
    SubmitScanCode(SCAN_CODE_LEFT_SHIFT);
  }
  SubmitScanCode(Entry.MakeCode);
  if (Shifted) {
    SubmitScanCode(SCAN_CODE_LEFT_SHIFT | SCAN_CODE_BREAK);
  }
}

// Notify function of the poll timer; Context is the keyboard context. One
// event code a tick gives at most one action.
VOID EFIAPI KeyboardPollTimerNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  ON_SCREEN_KEYBOARD_PRIVATE *Private = static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Context);
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  if (Pointer == NULL) {
    RemoveHighlight(Private);
    return;
  }
  if (mHighlightFlashPending != 0) {
    RemoveHighlight(Private);
    mHighlightFlashPending = 0;
  }

  UINT32 State = 0;
  UINT32 X = 0;
  UINT32 Y = 0;
  UINT32 Z = 0;
  Pointer->GetState(Pointer, &State);
  Pointer->GetPosition(Pointer, &X, &Y, &Z);
  if (State != POINTER_STATE_RELEASED && State != POINTER_STATE_CLICKED && State != POINTER_STATE_PRESSED &&
      State != POINTER_STATE_CANCELLED) {
    return;
  }

  if (State == POINTER_STATE_RELEASED && InDelZone(Private, X, Y)) {
    SubmitScanCode(DeleteMakeCode());
    return;
  }

  // Offsets rather than sums, so that no bound wraps.
  UINTN OffsetX = X - Private->KeyboardX;
  UINTN OffsetY = Y - Private->KeyboardY;
  if (!Private->KeyboardVisible || OffsetX >= Private->KeyboardRight - Private->KeyboardX ||
      OffsetY >= Private->KeyboardBottom - Private->KeyboardY || Private->CellWidth == 0 || Private->CellHeight == 0) {
    return;
  }
  UINTN Column = OffsetX / Private->CellWidth;
  UINTN Row = OffsetY / Private->CellHeight;

  switch (State) {
    case POINTER_STATE_RELEASED:
    case POINTER_STATE_CANCELLED: RemoveHighlight(Private); break;
    default:
      if (State == POINTER_STATE_CLICKED) {
        mHighlightFlashPending = 1;
      }
      // A shown highlight stays on its cell until it is removed.
      if (!Private->HighlightShown) {
        Private->HighlightX = Private->KeyboardX + Column * Private->CellWidth;
        Private->HighlightY = Private->KeyboardY + Row * Private->CellHeight;
        SetKeyHighlight(Private, Private->HighlightX, Private->HighlightY, Private->CellWidth, Private->CellHeight,
                        TRUE);
      }
      break;
  }

  if (State == POINTER_STATE_RELEASED || State == POINTER_STATE_CLICKED) {
    SendKey(Private, Private->Columns * Row + Column);
  }
}
