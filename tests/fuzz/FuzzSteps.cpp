// The libFuzzer entry: each input builds a fresh world (FuzzWorld.cpp) from
// its first three bytes and then runs one step per operation byte, with the
// operation's arguments taken from the bytes after it. The steps call every
// slot of ON_SCREEN_KEYBOARD_PROTOCOL and the console-input members, play
// pointer events and time on the simulated firmware, install protocols,
// change screen and text modes and inject failures; every step ends with
// the world's checks.
#include "FuzzWorld.h"

#include "SimDisplayMode.h"
#include "SimFontPolicy.h"

#include <cstdlib>
#include <cstring>

namespace {

// Both times count in units of 100 ns, as UEFI timers do: 200000 units are 20 ms and 50000000
// units are 5 s, so a latched modifier outlives 250 polls.
constexpr UINT64 kTick = 200000;       // one poll period, 20 ms
constexpr UINT64 kRelease = 50000000;  // the modifiers' release delay, 5 s
// Bounds the run time of one input. The loop in LLVMFuzzerTestOneInput stops here even if bytes
// are left, and those bytes then have no effect.
constexpr size_t kStepsPerInput = 1024;
// Bounds gWorld.Notifies. Refused registrations count as well, since RegisterNotify keeps their
// entries, so this limits attempts and not live registrations.
constexpr size_t kNotifyLimit = 48;
// Shared by RunNotify and HookChange through gWorld.CallbackDepth. A notification that reads a
// key, whose hook reads again, has used two of the three levels; at the limit both stop acting,
// which ends the recursion.
constexpr unsigned kCallbackDepthLimit = 3;
// Must equal the number of functions listed in kNotifyFunctions. Registration numbers are taken
// modulo this, so registrations 0, 8 and 16 share function 0, and with 48 entries each function
// serves six.
constexpr unsigned kNotifyFunctionCount = 8;

// OpFaultBlt and OpFaultService index this with Pick(4), so a change of its length has to be made
// there too.
const EFI_STATUS kFaultStatuses[] = {EFI_OUT_OF_RESOURCES, EFI_DEVICE_ERROR, EFI_NOT_FOUND, EFI_INVALID_PARAMETER};

// Boot Services whose failure the driver is expected to survive.
const char *const kFaultServices[] = {"AllocatePool",
                                      "CreateEvent",
                                      "SetTimer",
                                      "InstallMultipleProtocolInterfaces",
                                      "UninstallMultipleProtocolInterfaces",
                                      "LocateProtocol",
                                      "LocateHandleBuffer",
                                      "LocateHandle",
                                      "HandleProtocol",
                                      "OpenProtocol",
                                      "RegisterProtocolNotify",
                                      "ConnectController"};

// Only its address matters: OpInstallSignal passes it as the interface of protocols whose arrival
// is the whole message.
int mSignalInterface;

// The pointer device the driver reads now, if it is one of the world's.
Sim::PointerDevice &CurrentPointer() {
  // Searched by interface pointer on each call, because SetPointerDevice or the driver itself may
  // change the device between steps.
  for (auto &Pointer : gWorld.Pointer) {
    if (gWorld.Private->PointerDevice == Pointer->Interface()) {
      return *Pointer;
    }
  }
  // With no device bound, or one that is not the world's, the first device stands in, so that a
  // pointer step has a queue to write to in any state.
  return *gWorld.Pointer[0];
}

// The world's graphics output the driver draws on, or the first one.
int CurrentScreen() {
  int Screen = ScreenOf(gWorld.Private->Gop);
  // ScreenOf gives a negative number for an output that is not the world's. The result must be 0
  // or 1, because OpForeignDrawing indexes gWorld.Gop with it and takes 1 minus it as the other
  // screen.
  return Screen < 0 ? 0 : Screen;
}

// ---------------------------------------------------------------------------
// Key notifications
// ---------------------------------------------------------------------------

void RunNotify(unsigned Function, EFI_KEY_DATA *KeyData);

// Registered functions; each registration uses the one of its number, so
// that a call tells which registrations it may belong to.
template <unsigned N>
EFI_STATUS EFIAPI NotifyFunction(EFI_KEY_DATA *KeyData) {
  // The UEFI callback gets key data but no context pointer, so the number has to be part of the
  // function itself. Each N gives a function with its own address, which ListCalls can then look
  // for in the driver's list.
  RunNotify(N, KeyData);
  return EFI_SUCCESS;
}
const EFI_KEY_NOTIFY_FUNCTION kNotifyFunctions[kNotifyFunctionCount] = {
    NotifyFunction<0>, NotifyFunction<1>, NotifyFunction<2>, NotifyFunction<3>,
    NotifyFunction<4>, NotifyFunction<5>, NotifyFunction<6>, NotifyFunction<7>};

// Registers a key notification through one of the two interfaces.
EFI_STATUS RegisterNotify(EFI_KEY_DATA *KeyData, UINT8 Action, bool ViaKeyRecord) {
  // The member of TextInEx is tested for both interfaces. EFI_UNSUPPORTED here comes from the
  // harness and not from the driver, and no entry is added in that case.
  if (gWorld.Notifies.size() >= kNotifyLimit || mVirtualConIn.TextInEx.RegisterKeyNotify == NULL) {
    return EFI_UNSUPPORTED;
  }
  size_t Index = gWorld.Notifies.size();
  // The entry goes in before the driver is called, so its number, and with it the function, is
  // fixed first. A callback that runs inside the call may add entries of its own; these get later
  // numbers.
  gWorld.Notifies.push_back(FUZZ_NOTIFY{NULL, Action, false});
  VOID *Handle = NULL;
  EFI_KEY_NOTIFY_FUNCTION Function = kNotifyFunctions[Index % kNotifyFunctionCount];
  EFI_STATUS Status =
      ViaKeyRecord ? mVirtualConIn.KeyRecord.RegisterKeyNotify(&mVirtualConIn.KeyRecord, KeyData, Function, &Handle)
                   : mVirtualConIn.TextInEx.RegisterKeyNotify(&mVirtualConIn.TextInEx, KeyData, Function, &Handle);
  if (!EFI_ERROR(Status)) {
    // Reached through Index and not through a reference kept from before the call: a nested
    // RegisterNotify may have grown the vector and moved its elements. After a failure the entry
    // stays with Registered false, so later numbers do not shift.
    gWorld.Notifies[Index].Handle = Handle;
    gWorld.Notifies[Index].Registered = true;
  }
  return Status;
}

// Unregisters registration Index; it counts as gone only on success.
EFI_STATUS UnregisterNotify(size_t Index, bool ViaKeyRecord) {
  // Callers may pass an entry that is already unregistered or was refused at first, whose Handle
  // is still NULL. The driver is called all the same, because its refusal is what such a call
  // tests.
  if (mVirtualConIn.TextInEx.UnregisterKeyNotify == NULL) {
    return EFI_UNSUPPORTED;
  }
  VOID *Handle = gWorld.Notifies[Index].Handle;
  EFI_STATUS Status = ViaKeyRecord ? mVirtualConIn.KeyRecord.UnregisterKeyNotify(&mVirtualConIn.KeyRecord, Handle)
                                   : mVirtualConIn.TextInEx.UnregisterKeyNotify(&mVirtualConIn.TextInEx, Handle);
  // A refusal leaves the flag as it was, so a live registration remains live for the later checks.
  // Success on an entry whose flag is clear is reported.
  if (!EFI_ERROR(Status)) {
    if (!gWorld.Notifies[Index].Registered) {
      FuzzFault("UnregisterKeyNotify accepted a handle that was unregistered before");
    }
    gWorld.Notifies[Index].Registered = false;
  }
  return Status;
}

// TRUE while the driver's list holds an entry that calls Function.
bool ListCalls(EFI_KEY_NOTIFY_FUNCTION Function) {
  // Walks the driver's own list and not gWorld.Notifies, so the test in RunNotify does not rest on
  // the harness's bookkeeping. It compares functions and not keys: with registrations 1 and 9 both
  // on function 1, either of them satisfies it.
  for (KEY_NOTIFY_ENTRY *Entry = mKeyNotifyFirst; Entry != NULL; Entry = Entry->Next) {
    if (Entry->NotifyFn == Function) {
      return true;
    }
  }
  return false;
}

// What a registered function does when it runs: nothing, unregister its
// own or another registration, register, read a key, switch CapsLock,
// reset the ring or unregister everything.
void RunNotify(unsigned Function, EFI_KEY_DATA *KeyData) {
  // Both checks come before the depth limit, so they also hold for calls nested too deep to carry
  // out an action.
  if (KeyData == NULL) {
    FuzzFault("a key notification was called without key data");
  }
  if (!ListCalls(kNotifyFunctions[Function])) {
    FuzzFault("key notification %u ran while no registration of it is in the list", Function);
  }
  if (gWorld.CallbackDepth >= kCallbackDepthLimit) {
    return;
  }
  long Own = -1;
  // The function number does not tell which registration fired, so the newest live one that shares
  // it is taken: with 1 and 9 both registered, function 1 acts for 9, and for 1 once 9 is gone.
  // The test Index-- > 0 lets the unsigned index reach 0 without wrapping.
  for (size_t Index = gWorld.Notifies.size(); Index-- > 0;) {
    if (Index % kNotifyFunctionCount == Function && gWorld.Notifies[Index].Registered) {
      Own = (long)Index;
      break;
    }
  }
  // This can happen while a registration is still in progress: the driver may have the entry in
  // its list already, but RegisterNotify sets Registered only after the call returns.
  if (Own < 0) {
    return;
  }
  gWorld.CallbackDepth++;
  // Copied by value, because case 3 can grow gWorld.Notifies and move the entry. The remainder
  // picks the action and single bits refine it: 0x83 is 131, 131 % 13 is 1, and its top bit is
  // set, so the registration unregisters itself through KeyRecord, while 0x01 does it through
  // TextInEx.
  UINT8 Action = gWorld.Notifies[Own].Action;
  switch (Action % 13) {
    case 1: UnregisterNotify((size_t)Own, (Action & 0x80) != 0); break;
    case 2:
      // Takes the live registration with the lowest number other than its own. The inner break
      // ends the search after one, whether or not the driver agreed to remove it.
      for (size_t Index = 0; Index < gWorld.Notifies.size(); Index++) {
        if ((long)Index != Own && gWorld.Notifies[Index].Registered) {
          UnregisterNotify(Index, false);
          break;
        }
      }
      break;
    case 3: {
      // The new registration gets action 0, which falls to the default case, so a registration
      // made by a callback cannot go on to register more.
      EFI_KEY_DATA Any = {};
      RegisterNotify(&Any, 0, false);
      break;
    }
    case 4: {
      EFI_INPUT_KEY Key;
      mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, &Key);
      break;
    }
    case 5: {
      // Flips CapsLock alone and carries the other toggle bits over from the live state, so the
      // call changes one lock. With CapsLock on, 0x84 becomes 0x80; the next time 0x80 becomes
      // 0x84. The valid bit is set in both cases.
      EFI_KEY_TOGGLE_STATE State =
          (EFI_KEY_TOGGLE_STATE)((mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState ^ EFI_CAPS_LOCK_ACTIVE) |
                                 EFI_TOGGLE_STATE_VALID);
      mVirtualConIn.TextInEx.SetState(&mVirtualConIn.TextInEx, &State);
      break;
    }
    case 6: mVirtualConIn.TextIn.Reset(&mVirtualConIn.TextIn, FALSE); break;
    case 7:
      // The running registration is not spared, so its own entry is removed while its function is
      // still on the stack.
      for (size_t Index = 0; Index < gWorld.Notifies.size(); Index++) {
        if (gWorld.Notifies[Index].Registered) {
          UnregisterNotify(Index, false);
        }
      }
      break;
    // A platform that answers a key with the keyboard itself: Enter hides
    // it, a key switches layouts, Esc stops it.
    case 8:
      // The permission is set before the call, because the drawing it covers happens inside. The
      // same order holds in the cases below and in the operations.
      gWorld.Step.MayDrawKeyboard = true;
      gWorld.Osk->HideKeyboard(gWorld.Osk);
      break;
    case 9:
      gWorld.Step.MayDrawKeyboard = true;
      gWorld.Osk->ShowKeyboard(gWorld.Osk);
      break;
    case 10:
      gWorld.Step.MayDrawKeyboard = true;
      // Unlike OpSetLayout, no merge is predicted here, so the step is marked as having one the
      // model did not follow. The layout comes from the high bits: 0x17 is 23, 23 % 13 is 10, and
      // 0x17 >> 4 gives layout 1.
      gWorld.Step.UnmodelledMerge = true;
      gWorld.Osk->SetLayout(gWorld.Osk, (Action >> 4) % 6);
      break;
    case 11:
      gWorld.Step.MayDrawKeyboard = true;
      gWorld.Step.MayDrawButtons = true;
      // Bit 4 chooses between the two: 0x0B (11) hides, and 0x18 (24, which also leaves 11) shows.
      gWorld.Osk->KeyboardButtonAction(gWorld.Osk,
                                       (Action & 0x10) ? KEYBOARD_BUTTON_ACTION_SHOW : KEYBOARD_BUTTON_ACTION_HIDE);
      break;
    case 12:
      gWorld.Step.MayDrawKeyboard = true;
      gWorld.Osk->StopKeyboard(gWorld.Osk);
      break;
    default: break;
  }
  // Every case leaves through break, so each increment meets this decrement. A case that returned
  // directly would use up one level for the callbacks that follow.
  gWorld.CallbackDepth--;
}

// What the platform's key-read hook does to each record it sees.
void HookChange(VIRTUAL_KEY_RECORD *Record) {
  // The value is set by OpPlatformService. Multiples of 7 leave the record as it is, and
  // CheckReadRecord judges records only in that state.
  switch (gWorld.HookChange % 7) {
    case 1: Record->KeyData.Key.UnicodeChar = 0; break;
    case 2: Record->KeyData.Key.ScanCode = SCAN_ESC; break;
    case 3: Record->KeyData.KeyState.KeyShiftState = 0xFFFFFFFFu; break;
    case 4: std::memset(Record, 0, sizeof(*Record)); break;
    case 5: std::memset(Record, 0xFF, sizeof(*Record)); break;
    case 6:
      // A hook that reads on: the read inside a read.
      if (gWorld.CallbackDepth < kCallbackDepthLimit) {
        // The inner read can reach this hook again, so the shared depth counter is what ends the
        // chain.
        gWorld.CallbackDepth++;
        EFI_INPUT_KEY Key;
        mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, &Key);
        gWorld.CallbackDepth--;
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------

// A pointer position: anywhere in 32 bits, on a cell of the shown grid, in
// the Delete zone, on the keyboard's edges, near the buttons, or on one of
// the two layout toggle cells.
void PickPosition(FUZZ_INPUT &In, UINT32 *X, UINT32 *Y) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  // The private sizes can still be zero when a step asks for a position. The defaults keep the
  // divisions and remainders below from dividing by zero.
  UINT32 CellWidth = P->CellWidth != 0 ? (UINT32)P->CellWidth : KEY_CELL_WIDTH;
  UINT32 CellHeight = P->CellHeight != 0 ? (UINT32)P->CellHeight : KEY_CELL_HEIGHT;
  UINT32 Columns = P->Columns != 0 ? (UINT32)P->Columns : 1;
  UINT32 Cells = Columns * (UINT32)P->Rows;
  switch (In.Pick(6)) {
    case 0:
      *X = In.U32();
      *Y = In.U32();
      break;
    case 1: {
      // Cells are numbered row by row, and the two further bytes pick a point inside the cell.
      // With 12 columns, index 14 is column 2 of row 1. An empty grid gives index 0.
      UINT32 Index = Cells != 0 ? In.Byte() % Cells : 0;
      *X = (UINT32)P->KeyboardX + (Index % Columns) * CellWidth + In.Byte() % CellWidth;
      *Y = (UINT32)P->KeyboardY + (Index / Columns) * CellHeight + In.Byte() % CellHeight;
      break;
    }
    // The offset runs from -8 to 87, so points just outside the zone occur too. The sum is
    // unsigned: with an origin of 0 and a byte of 3, the result is 0xFFFFFFFB, which the trace
    // prints as -5.
    case 2:
      *X = (UINT32)P->TextOriginX + In.Byte() % 96 - 8;
      *Y = (UINT32)P->TextOriginY + In.Byte() % 96 - 8;
      break;
    case 3: {
      static const INT32 Offsets[] = {-1, 0, 1, -2};
      // One byte holds both axes: bits 0-1 and 3-4 pick the offsets, bit 2 the right edge and bit
      // 5 the bottom edge. For 0x2C, X is KeyboardX + KeyboardWidth - 1, the last column inside,
      // and Y is KeyboardY + KeyboardHeight, the first row below the keyboard.
      UINT8 Pick = In.Byte();
      *X = (UINT32)P->KeyboardX + ((Pick & 4) ? (UINT32)P->KeyboardWidth : 0) + (UINT32)Offsets[Pick & 3];
      *Y = (UINT32)P->KeyboardY + ((Pick & 32) ? (UINT32)P->KeyboardHeight : 0) + (UINT32)Offsets[(Pick >> 3) & 3];
      break;
    }
    // Starts 12 pixels left of the Esc button and spans 128, so that X reaches past the button on
    // both sides as long as it is narrower than 116.
    case 4:
      *X = (UINT32)P->EscButtonX + In.Byte() % 128 - 12;
      *Y = (UINT32)P->EscButtonY + In.Byte() % 48;
      break;
    default: {
      // The index is not limited by Cells. Where the shown layout has fewer cells, the computed
      // row is at or past Rows and the point lies below the grid. Half a cell is added on each
      // axis to hit the middle.
      UINT32 Index = P->LayoutIndex == LAYOUT_SYMBOLS ? 36 : 48;
      *X = (UINT32)P->KeyboardX + (Index % Columns) * CellWidth + CellWidth / 2;
      *Y = (UINT32)P->KeyboardY + (Index / Columns) * CellHeight + CellHeight / 2;
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------

typedef void (*FUZZ_OP)(FUZZ_INPUT &In);

void OpInitialize(FUZZ_INPUT &) {
  // The answer is traced but not judged, as in most operations here: injected faults can make the
  // call fail in a legitimate way, and the end of the step checks the resulting state.
  EFI_STATUS Status = gWorld.Osk->InitializeKeyboard(gWorld.Osk);
  FUZZ_TRACE("InitializeKeyboard = %s", Sim::StatusName(Status).c_str());
}

void OpEnableDelZone(FUZZ_INPUT &) {
  EFI_STATUS Status = gWorld.Osk->EnableDelZone(gWorld.Osk);
  FUZZ_TRACE("EnableDelZone = %s", Sim::StatusName(Status).c_str());
}

void OpReserved(FUZZ_INPUT &) {
  EFI_STATUS Status = gWorld.Osk->KeyboardReserved(gWorld.Osk);
  FUZZ_TRACE("KeyboardReserved = %s", Sim::StatusName(Status).c_str());
  // This slot has one right answer whatever state the keyboard is in and whatever faults are
  // pending.
  if (Status != EFI_SUCCESS) {
    FuzzFault("KeyboardReserved answered %s", Sim::StatusName(Status).c_str());
  }
}

void OpShow(FUZZ_INPUT &) {
  gWorld.Step.MayDrawKeyboard = true;
  EFI_STATUS Status = gWorld.Osk->ShowKeyboard(gWorld.Osk);
  FUZZ_TRACE("ShowKeyboard = %s", Sim::StatusName(Status).c_str());
}

// TRUE while Shift, Ctrl or Alt is down in the live state.
bool ModifierDown() {
  // EFI_SHIFT_STATE_VALID only says that the other bits mean something, so it is masked out:
  // 0x80000000 is nothing held, 0x80000001 is the right Shift key held.
  return (mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState & ~(UINT32)EFI_SHIFT_STATE_VALID) != 0;
}

void OpHide(FUZZ_INPUT &) {
  // No drawing permission is set here, unlike in OpShow: a hide is not expected to draw the
  // keyboard.
  EFI_STATUS Status = gWorld.Osk->HideKeyboard(gWorld.Osk);
  FUZZ_TRACE("HideKeyboard = %s", Sim::StatusName(Status).c_str());
  // A hide releases every latched modifier; a timer of this step could not
  // latch one again, the keyboard being down.
  if (Status != EFI_NOT_FOUND && ModifierDown() && !gWorld.Private->KeyboardVisible) {
    FuzzFault("a modifier is still down after a hide");
  }
}

void OpDrawButtons(FUZZ_INPUT &) {
  gWorld.Step.MayDrawButtons = true;
  EFI_STATUS Status = gWorld.Osk->DrawButtons(gWorld.Osk);
  FUZZ_TRACE("DrawButtons = %s", Sim::StatusName(Status).c_str());
}

void OpUpdateSavedBackground(FUZZ_INPUT &) {
  std::vector<Sim::PIXEL> Merged;
  bool Expected = false;
  // Has to run before the call, while the screen and the saved background are still what the
  // driver will compare. Expected is what the driver should answer, and Merged is the background
  // it should end up with.
  bool Predicted = PredictMerge(Merged, &Expected);
  BOOLEAN Changed = gWorld.Osk->UpdateSavedBackground(gWorld.Osk);
  FUZZ_TRACE("UpdateSavedBackground = %u", Changed);
  // Without a prediction there is nothing to hold the answer against, so the step is marked and
  // the check skipped.
  if (!Predicted) {
    gWorld.Step.UnmodelledMerge = true;
    return;
  }
  // BOOLEAN is a byte, so it is reduced to zero or nonzero before the comparison; any nonzero
  // answer counts as TRUE. Only after the answer has been checked does the model take over the
  // predicted background.
  if ((Changed != FALSE) != Expected) {
    FuzzFault("UpdateSavedBackground answered %u where the screen %s", Changed,
              Expected ? "showed drawing of others over the keyboard" : "showed the keyboard alone");
  }
  TakeMerge(Merged);
}

void OpSetLayout(FUZZ_INPUT &In) {
  static const UINTN Layouts[] = {0, 1, 2, 3, 4, 5, 7, 0xFFFFFFFFu};
  UINT8 Pick = In.Byte();
  // 240 of the 256 byte values choose from the table, which mixes small numbers with an extreme
  // one; the last 16 take any 32-bit number.
  UINTN Layout = Pick < 0xF0 ? Layouts[Pick % 8] : In.U32();
  gWorld.Step.MayDrawKeyboard = true;
  gWorld.Step.LayoutModelled = true;
  // A shown keyboard is merged, hidden and shown again: the merge is the
  // model's when it could predict it.
  std::vector<Sim::PIXEL> Merged;
  bool Changed;
  // Read before the call, because SetLayout changes both fields it depends on. Choosing the
  // current layout, or any layout while the keyboard is hidden, involves no merge, and
  // PredictMerge is then not run.
  bool Merges = Layout != gWorld.Private->LayoutIndex && gWorld.Private->KeyboardVisible;
  bool Predicted = Merges && PredictMerge(Merged, &Changed);
  EFI_STATUS Status = gWorld.Osk->SetLayout(gWorld.Osk, Layout);
  FUZZ_TRACE("SetLayout(%u) = %s", (unsigned)Layout, Sim::StatusName(Status).c_str());
  if (Predicted) {
    TakeMerge(Merged);
  } else if (Merges) {
    gWorld.Step.UnmodelledMerge = true;
  }
  // Holds for every number, also 7 or 0xFFFFFFFF: a layout the driver does not have must not make
  // the call fail.
  if (Status != EFI_SUCCESS) {
    FuzzFault("SetLayout answered %s", Sim::StatusName(Status).c_str());
  }
}

void OpGetKeyboardSize(FUZZ_INPUT &In) {
  // A recognizable filler: if the driver answers success without writing a size, the comparison
  // below still sees the filler.
  UINTN Width = 0xA5A5A5A5u;
  UINTN Height = 0xA5A5A5A5u;
  UINT8 Pick = In.Pick(3);
  EFI_STATUS Status = gWorld.Osk->GetKeyboardSize(gWorld.Osk, Pick == 1 ? NULL : &Width, Pick == 2 ? NULL : &Height);
  FUZZ_TRACE("GetKeyboardSize = %s %ux%u", Sim::StatusName(Status).c_str(), (unsigned)Width, (unsigned)Height);
  // Only the call with both pointers is judged. Pick 1 leaves out the width and pick 2 the height,
  // and for those the call merely has to return.
  if (Pick == 0 &&
      (Status != EFI_SUCCESS || Width != gWorld.Private->KeyboardWidth || Height != gWorld.Private->KeyboardHeight)) {
    FuzzFault("GetKeyboardSize answered %s %ux%u", Sim::StatusName(Status).c_str(), (unsigned)Width, (unsigned)Height);
  }
}

void OpSetKeyboardPosition(FUZZ_INPUT &In) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  // Two FALSE entries keep plain moves frequent, and 0x80 is a true value other than 1, which a
  // comparison with TRUE would miss.
  static const BOOLEAN Defaults[] = {FALSE, TRUE, 0x80, FALSE};
  BOOLEAN UseDefault = Defaults[In.Pick(4)];
  UINTN X, Y;
  // The room left for the top left corner, and 0 where the keyboard is larger than the screen,
  // since the unsigned difference would wrap. On an 800 pixel screen a keyboard 384 wide leaves
  // 416, so case 0 picks X from 0 to 416; the + 1 also keeps the remainder defined when there is
  // no room.
  UINTN RoomX = P->ScreenWidth >= P->KeyboardWidth ? P->ScreenWidth - P->KeyboardWidth : 0;
  UINTN RoomY = P->ScreenHeight >= P->KeyboardHeight ? P->ScreenHeight - P->KeyboardHeight : 0;
  switch (In.Pick(5)) {
    case 0:
      X = In.U16() % (RoomX + 1);
      Y = In.U16() % (RoomY + 1);
      break;
    // Each axis gets either the last position that fits or the one just past it, the boundary
    // between an accepted and a refused move.
    case 1:
      X = RoomX + In.Pick(2);
      Y = RoomY + In.Pick(2);
      break;
    case 2:
      X = In.U32();
      Y = In.U32();
      break;
    case 3:
      X = P->KeyboardX;
      Y = P->KeyboardY;
      break;
    default:
      X = P->DefaultKeyboardX;
      Y = P->DefaultKeyboardY;
      break;
  }
  gWorld.Step.MayDrawKeyboard = true;
  // Worked out before the call, which overwrites KeyboardX and KeyboardY. A hidden keyboard, or
  // one already at that place, has nothing to merge.
  bool Moves = P->KeyboardVisible && !(X == P->KeyboardX && Y == P->KeyboardY);
  std::vector<Sim::PIXEL> Merged;
  bool Changed;
  bool Predicted = Moves && PredictMerge(Merged, &Changed);
  // The slot takes Y before X. Both are UINTN, so the compiler would not notice them swapped.
  EFI_STATUS Status = gWorld.Osk->SetKeyboardPosition(gWorld.Osk, UseDefault, Y, X);
  FUZZ_TRACE("SetKeyboardPosition(%u, y %d, x %d) = %s", UseDefault, (int)Y, (int)X, Sim::StatusName(Status).c_str());
  // A move that was refused merged nothing.
  if (Status == EFI_SUCCESS && Predicted) {
    TakeMerge(Merged);
  } else if (Status == EFI_SUCCESS && Moves) {
    gWorld.Step.UnmodelledMerge = true;
  }
}

void OpGetKeyboardPosition(FUZZ_INPUT &In) {
  UINTN X = 0, Y = 0;
  UINT8 Pick = In.Byte();
  // Masking with 0x81 yields 0, 1, 0x80 or 0x81, so the flag arrives in several true forms. Bits 1
  // and 2 independently replace the Y and X pointers by NULL.
  EFI_STATUS Status = gWorld.Osk->GetKeyboardPosition(gWorld.Osk, (BOOLEAN)(Pick & 0x81), (Pick & 2) ? NULL : &Y,
                                                      (Pick & 4) ? NULL : &X);
  FUZZ_TRACE("GetKeyboardPosition = %s", Sim::StatusName(Status).c_str());
}

void OpSetPointerDevice(FUZZ_INPUT &In) {
  UINT8 Pick = In.Pick(3);
  // Pick 0 passes NULL; 1 and 2 select the world's devices 0 and 1.
  POINTER_DEVICE_PROTOCOL *Device = Pick == 0 ? NULL : gWorld.Pointer[Pick - 1]->Interface();
  EFI_STATUS Status = gWorld.Osk->SetPointerDevice(gWorld.Osk, Device);
  FUZZ_TRACE("SetPointerDevice(%u) = %s", Pick, Sim::StatusName(Status).c_str());
}

void OpStop(FUZZ_INPUT &) {
  // Read first, because the stop itself may clear it. The pool is checked after a stop that found
  // the keyboard initialized, and not after one that had nothing to stop.
  bool Initialized = gWorld.Private->Initialized;
  gWorld.Step.MayDrawKeyboard = true;
  EFI_STATUS Status = gWorld.Osk->StopKeyboard(gWorld.Osk);
  FUZZ_TRACE("StopKeyboard = %s", Sim::StatusName(Status).c_str());
  if (Initialized) {
    CheckPool(true);
  }
}

void OpSetGraphicsOutput(FUZZ_INPUT &In) {
  UINT8 Pick = In.Pick(3);
  static const BOOLEAN Managed[] = {FALSE, TRUE, 0x80, FALSE};
  BOOLEAN CallerManaged = Managed[In.Pick(4)];
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Pick == 0 ? NULL : gWorld.Gop[Pick - 1]->Interface();
  // Set before the call and kept whatever it answers, so a refused change also gives up the
  // background model for this step.
  gWorld.Step.ModelBroken = true;
  EFI_STATUS Status = gWorld.Osk->SetGraphicsOutput(gWorld.Osk, Gop, CallerManaged);
  FUZZ_TRACE("SetGraphicsOutput(%u, %u) = %s", Pick, CallerManaged, Sim::StatusName(Status).c_str());
}

void OpRedraw(FUZZ_INPUT &) {
  gWorld.Step.MayDrawKeyboard = true;
  EFI_STATUS Status = gWorld.Osk->RedrawKeyboard(gWorld.Osk);
  FUZZ_TRACE("RedrawKeyboard = %s", Sim::StatusName(Status).c_str());
}

void OpGetKeyboardImage(FUZZ_INPUT &In) {
  UINT8 Pick = In.Pick(3);
  // Room for the largest layout: a tick inside the call may switch to a
  // larger one before the copy, which a caller that asked GetKeyboardSize
  // first cannot foresee. AddressSanitizer still sees a copy past that.
  size_t Bytes = kLargestImageBytes;
  VOID *Buffer = std::malloc(Bytes);
  // The driver receives the address of Target and not of Buffer, so whatever it writes to that
  // pointer, the free below still gets the block that was allocated. Pick 1 passes a NULL buffer,
  // pick 2 a NULL pointer to it.
  VOID *Target = Pick == 1 ? NULL : Buffer;
  EFI_STATUS Status = gWorld.Osk->GetKeyboardImage(gWorld.Osk, Pick == 2 ? NULL : &Target);
  FUZZ_TRACE("GetKeyboardImage(%u) = %s", Pick, Sim::StatusName(Status).c_str());
  std::free(Buffer);
}

void OpButtonAction(FUZZ_INPUT &In) {
  static const UINT8 Actions[] = {KEYBOARD_BUTTON_ACTION_SHOW, KEYBOARD_BUTTON_ACTION_HIDE, 0, 1, 4, 0xFF};
  UINT8 Pick = In.Byte();
  // Bytes from 0xF0 up draw a further byte, so that any action number can occur, not just the six
  // in the table.
  UINT8 Action = Pick < 0xF0 ? Actions[Pick % 6] : In.Byte();
  gWorld.Step.MayDrawKeyboard = true;
  gWorld.Step.MayDrawButtons = true;
  EFI_STATUS Status = gWorld.Osk->KeyboardButtonAction(gWorld.Osk, Action);
  FUZZ_TRACE("KeyboardButtonAction(%u) = %s", Action, Sim::StatusName(Status).c_str());
}

void OpTap(FUZZ_INPUT &In) {
  static const UINT32 States[] = {POINTER_STATE_RELEASED, POINTER_STATE_CLICKED, POINTER_STATE_PRESSED,
                                  POINTER_STATE_CANCELLED, 0};
  Sim::PointerDevice &Pointer = CurrentPointer();
  UINT8 Kind = In.Byte();
  UINT32 X, Y;
  PickPosition(In, &X, &Y);
  // One poll is enough for a single event; a held press needs one poll per queued event.
  UINT64 Ticks = 1;
  if (Kind % 4 == 0) {
    // A press held for a few ticks, then released where it was.
    Pointer.Queue(POINTER_STATE_PRESSED, X, Y);
    // Gives 2 to 5 ticks, filled with one event each: Ticks - 1 presses and the release. For Kind
    // 12, 12 >> 2 is 3 and Ticks is 5, so the first press, three more from the loop and the
    // release make five events for five polls.
    Ticks = 2 + (Kind >> 2) % 4;
    for (UINT64 Index = 2; Index < Ticks; Index++) {
      Pointer.Queue(POINTER_STATE_PRESSED, X, Y);
    }
    Pointer.Queue(POINTER_STATE_RELEASED, X, Y);
  } else {
    // A lone event, with no release after it: Kind 9 queues POINTER_STATE_PRESSED, and the press
    // then lasts until some later step ends it. With the top bit set the state is any 32-bit
    // value.
    UINT32 State = (Kind & 0x80) != 0 ? In.U32() : States[(Kind >> 2) % 5];
    Pointer.Queue(State, X, Y);
  }
  FUZZ_TRACE("tap kind %u at (%d,%d)", Kind, (int)X, (int)Y);
  Sim::AdvanceTime(Ticks * kTick);
}

void OpTicks(FUZZ_INPUT &In) {
  // 1 to 16 polls, so 20 to 320 ms. Time has to pass for queued pointer events to be read, and
  // this step does that without adding any.
  UINT64 Ticks = 1 + In.Byte() % 16;
  FUZZ_TRACE("%u ticks", (unsigned)Ticks);
  Sim::AdvanceTime(Ticks * kTick);
}

void OpAdvanceTime(FUZZ_INPUT &In) {
  UINT64 Units;
  switch (In.Pick(4)) {
    case 0: Units = kRelease; break;
    // One unit before the release delay, exactly on it, or one after, to hit both sides of the
    // comparison with the deadline.
    case 1: Units = kRelease - 1 + In.Pick(3); break;
    // Steps of a tenth of a second, from 0 to 25.5 s.
    case 2: Units = (UINT64)In.Byte() * 1000000u; break;
    // Less than 100 s. The remainder bounds the work of one step: 100 s are 5000 polls, while an
    // unreduced 32-bit value could ask for more than 21000.
    default: Units = In.U32() % (20 * kRelease); break;
  }
  FUZZ_TRACE("time +%llu", (unsigned long long)Units);
  Sim::AdvanceTime(Units);
}

void OpPointerEvent(FUZZ_INPUT &In) {
  // Half of the events go to the second device whether or not the driver reads it, so events can
  // wait on a device that is bound later.
  Sim::PointerDevice &Pointer = In.Bit() ? *gWorld.Pointer[1] : CurrentPointer();
  UINT32 State = In.Byte();
  UINT32 X, Y;
  PickPosition(In, &X, &Y);
  FUZZ_TRACE("pointer event %u at (%d,%d)", State, (int)X, (int)Y);
  // Queued without advancing time, unlike in OpTap. Several of these steps can pile up events,
  // which a later step then delivers in successive polls.
  Pointer.Queue(State, X, Y);
}

void OpSubmitScanCode(FUZZ_INPUT &In) {
  UINT8 Code = In.Byte();
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  // Ctrl and Alt come only from their cells, which only the full layout
  // has: anything else would latch a cell another layout does not draw.
  if ((Code == SCAN_CODE_CTRL || Code == SCAN_CODE_ALT) && !(P->KeyboardVisible && P->LayoutIndex == LAYOUT_FULL)) {
    // Turns the press into the matching release. The step still submits a code, but one that
    // cannot latch a modifier.
    Code = (UINT8)(Code | SCAN_CODE_BREAK);
  }
  FUZZ_TRACE("SubmitScanCode(0x%02X)", Code);
  SubmitScanCode(Code);
}

// A record a read returned: taken from the ring (both marks 1) or a partial
// keystroke (marks 0, nothing past the key data).
void CheckReadRecord(const VIRTUAL_KEY_RECORD &Record) {
  // A platform hook may rewrite any field, the marks included, so a record says nothing about the
  // driver while a changing hook value is set.
  if (gWorld.HookChange % 7 != 0) {
    return;
  }
  bool FromRing = Record.ReadMarkA == 1 && Record.ReadMarkB == 1;
  // Partial keystrokes are meant for a caller that asked for them through SetState, so the exposed
  // bit has to be on; a marks-free record without it is a fault.
  bool Partial = Record.ReadMarkA == 0 && Record.ReadMarkB == 0 && Record.EfiKey == 0 && Record.RawScanCode == 0 &&
                 (Record.KeyData.KeyState.KeyToggleState & EFI_KEY_STATE_EXPOSED) != 0;
  if ((!FromRing && !Partial) || Record.Reserved != 0) {
    FuzzFault("ReadKeyRecord handed out a record with marks %u, %u and reserved byte %u", Record.ReadMarkA,
              Record.ReadMarkB, Record.Reserved);
  }
}

void OpReadKey(FUZZ_INPUT &In) {
  UINT8 Pick = In.Byte();
  // The top 16 byte values pass NULL instead of a buffer. Since Pick % 3 still varies among them,
  // each of the three read members is reached with NULL.
  bool Null = (Pick & 0xF0) == 0xF0;
  EFI_STATUS Status = EFI_UNSUPPORTED;
  switch (Pick % 3) {
    case 0:
      // Each member is tested for NULL before its call. Where it is not set, Status keeps
      // EFI_UNSUPPORTED, and the trace shows that although the driver was not called.
      if (mVirtualConIn.TextIn.ReadKeyStroke != NULL) {
        EFI_INPUT_KEY Key = {};
        Status = mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, Null ? NULL : &Key);
        // Every record taken releases the latched modifiers; only a timer
        // interrupt inside the read could latch one again.
        if (Status == EFI_SUCCESS && ModifierDown() && gWorld.InterruptEvery == 0) {
          FuzzFault("a modifier is still down after a key was read");
        }
      }
      break;
    case 1:
      if (mVirtualConIn.TextInEx.ReadKeyStrokeEx != NULL) {
        EFI_KEY_DATA Data = {};
        Status = mVirtualConIn.TextInEx.ReadKeyStrokeEx(&mVirtualConIn.TextInEx, Null ? NULL : &Data);
      }
      break;
    default:
      if (mVirtualConIn.KeyRecord.ReadKeyRecord != NULL) {
        VIRTUAL_KEY_RECORD Record = {};
        Status = mVirtualConIn.KeyRecord.ReadKeyRecord(&mVirtualConIn.KeyRecord, Null ? NULL : &Record);
        if (Status == EFI_SUCCESS) {
          CheckReadRecord(Record);
        }
      }
      break;
  }
  FUZZ_TRACE("read key %u = %s", Pick % 3, Sim::StatusName(Status).c_str());
}

void OpResetInput(FUZZ_INPUT &In) {
  UINT8 Pick = In.Byte();
  switch (Pick % 3) {
    case 0:
      if (mVirtualConIn.TextIn.Reset != NULL) {
        // Pick >> 7 is 0 or 1, so the top bit of the same byte decides whether extended
        // verification is asked for.
        mVirtualConIn.TextIn.Reset(&mVirtualConIn.TextIn, (BOOLEAN)(Pick >> 7));
      }
      break;
    case 1:
      if (mVirtualConIn.TextInEx.Reset != NULL) {
        mVirtualConIn.TextInEx.Reset(&mVirtualConIn.TextInEx, (BOOLEAN)(Pick >> 7));
      }
      break;
    default:
      if (mVirtualConIn.KeyRecord.Reset != NULL) {
        mVirtualConIn.KeyRecord.Reset(&mVirtualConIn.KeyRecord, (BOOLEAN)(Pick >> 7));
      }
      break;
  }
  FUZZ_TRACE("reset input %u", Pick % 3);
}

void OpSetState(FUZZ_INPUT &In) {
  // Bit 7 marks the state valid, bit 6 asks for partial keystrokes, and bits 2, 1 and 0 are
  // CapsLock, NumLock and ScrollLock. 0xC4 is thus valid, exposed and CapsLock on, while 0x04 has
  // a lock but no valid bit.
  static const EFI_KEY_TOGGLE_STATE States[] = {0x80, 0xC0, 0x84, 0x81, 0x04, 0xC4, 0x87};
  UINT8 Pick = In.Byte();
  EFI_KEY_TOGGLE_STATE State = (Pick & 0xF0) == 0xE0 ? In.Byte() : States[Pick % 7];
  bool Null = (Pick & 0xF0) == 0xF0;
  EFI_STATUS Status = EFI_UNSUPPORTED;
  // Bit 3 prefers KeyRecord. If that member is not set, the call falls through to TextInEx instead
  // of being dropped.
  if ((Pick & 8) != 0 && mVirtualConIn.KeyRecord.SetState != NULL) {
    Status = mVirtualConIn.KeyRecord.SetState(&mVirtualConIn.KeyRecord, Null ? NULL : &State);
  } else if (mVirtualConIn.TextInEx.SetState != NULL) {
    Status = mVirtualConIn.TextInEx.SetState(&mVirtualConIn.TextInEx, Null ? NULL : &State);
  }
  FUZZ_TRACE("SetState(0x%02X) = %s", State, Sim::StatusName(Status).c_str());
}

void OpRegisterKeyNotify(FUZZ_INPUT &In) {
  static const UINT16 ScanCodes[] = {0, SCAN_ESC, SCAN_DELETE, 0x01};
  static const CHAR16 Characters[] = {0, u'a', u'A', u'c'};
  static const UINT32 ShiftStates[] = {0, EFI_SHIFT_STATE_VALID, EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED,
                                       EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED};
  static const EFI_KEY_TOGGLE_STATE ToggleStates[] = {0, EFI_TOGGLE_STATE_VALID, 0x84, 0xC0};
  // Two bits per field, from the scan code in bits 0-1 to the toggles in bits 6-7. Shape 0x64 has
  // index 0, 1, 2 and 1: no scan code, the character a, left Shift held and a toggle state that is
  // only valid.
  UINT8 Shape = In.Byte();
  UINT8 Action = In.Byte();
  EFI_KEY_DATA Data = {};
  Data.Key.ScanCode = ScanCodes[Shape & 3];
  Data.Key.UnicodeChar = Characters[(Shape >> 2) & 3];
  Data.KeyState.KeyShiftState = ShiftStates[(Shape >> 4) & 3];
  Data.KeyState.KeyToggleState = ToggleStates[(Shape >> 6) & 3];
  EFI_STATUS Status;
  // Actions 0x70 to 0x7F and 0xF0 to 0xFF, an eighth of all values, end up here, as long as the
  // member is set, and then make no entry in gWorld.Notifies.
  if ((Action & 0x70) == 0x70 && mVirtualConIn.TextInEx.RegisterKeyNotify != NULL) {
    // The NULL arguments the member refuses.
    VOID *Handle = NULL;
    switch (Action % 3) {
      case 0:
        Status = mVirtualConIn.TextInEx.RegisterKeyNotify(&mVirtualConIn.TextInEx, NULL, kNotifyFunctions[0], &Handle);
        break;
      case 1: Status = mVirtualConIn.TextInEx.RegisterKeyNotify(&mVirtualConIn.TextInEx, &Data, NULL, &Handle); break;
      default:
        Status = mVirtualConIn.TextInEx.RegisterKeyNotify(&mVirtualConIn.TextInEx, &Data, kNotifyFunctions[0], NULL);
        break;
    }
    // Pending faults do not excuse another answer: the arguments have to be refused before the
    // driver makes any call that could fail.
    if (Status != EFI_INVALID_PARAMETER) {
      FuzzFault("RegisterKeyNotify with a NULL argument answered %s", Sim::StatusName(Status).c_str());
    }
  } else {
    // Bit 3 selects the interface, yet it stays part of the stored action, so the interface and
    // what the function later does are not independent.
    Status = RegisterNotify(&Data, Action, (Action & 0x08) != 0);
  }
  FUZZ_TRACE("RegisterKeyNotify(shape 0x%02X, action 0x%02X) = %s", Shape, Action, Sim::StatusName(Status).c_str());
}

void OpUnregisterKeyNotify(FUZZ_INPUT &In) {
  UINT8 Pick = In.Byte();
  EFI_STATUS Status = EFI_UNSUPPORTED;
  if (mVirtualConIn.TextInEx.UnregisterKeyNotify == NULL) {
    return;
  }
  if ((Pick & 0xC0) == 0xC0) {
    // Handles that no registration gave: NULL and any address.
    VOID *Handle = (Pick & 1) ? NULL : reinterpret_cast<VOID *>((UINTN)In.U32());
    Status = mVirtualConIn.TextInEx.UnregisterKeyNotify(&mVirtualConIn.TextInEx, Handle);
    // A made-up address may happen to equal the handle of a live registration. The driver is then
    // right to accept it, so the answer is not judged.
    for (const FUZZ_NOTIFY &Notify : gWorld.Notifies) {
      if (Notify.Registered && Notify.Handle == Handle) {
        return;
      }
    }
    if (Status != EFI_INVALID_PARAMETER) {
      FuzzFault("UnregisterKeyNotify of a handle never given answered %s", Sim::StatusName(Status).c_str());
    }
  } else if (!gWorld.Notifies.empty()) {
    // May pick an entry that is gone or was refused, and UnregisterNotify checks that the driver
    // turns it down. The remainder needs a list that is not empty, which the condition above
    // ensures.
    Status = UnregisterNotify(Pick % gWorld.Notifies.size(), (Pick & 0x20) != 0);
  }
  FUZZ_TRACE("UnregisterKeyNotify(0x%02X) = %s", Pick, Sim::StatusName(Status).c_str());
}

void OpCheckWaitEvent(FUZZ_INPUT &In) {
  EFI_EVENT Events[] = {mVirtualConIn.TextIn.WaitForKey, mVirtualConIn.TextInEx.WaitForKeyEx,
                        mVirtualConIn.KeyRecord.WaitForKeyRecord};
  EFI_EVENT Event = Events[In.Pick(3)];
  if (Event == NULL) {
    return;
  }
  EFI_STATUS Status = Sim::BootServices()->CheckEvent(Event);
  // Equal head and tail mean an empty ring. This is read after CheckEvent, because code that runs
  // inside that call can add or remove keys; the answer has to agree with the ring in both
  // directions.
  bool Waiting = mVirtualConIn.RingHead != mVirtualConIn.RingTail;
  FUZZ_TRACE("CheckEvent = %s", Sim::StatusName(Status).c_str());
  if ((Status == EFI_SUCCESS) != Waiting) {
    FuzzFault("a wait event answered %s with %s key waiting", Sim::StatusName(Status).c_str(), Waiting ? "a" : "no");
  }
}

void OpInstallSignal(FUZZ_INPUT &In) {
  static EFI_GUID *const Guids[] = {&gButtonActiveProtocolGuid, &gButtonInactiveProtocolGuid, &gEscapeKeyProtocolGuid,
                                    &gDelZoneEndProtocolGuid};
  UINT8 Pick = In.Pick(4);
  // The first two protocols are the button signals, and only those may lead to buttons being
  // drawn.
  gWorld.Step.MayDrawButtons = Pick < 2;
  FUZZ_TRACE("install signal %u", Pick);
  EFI_HANDLE Handle = Sim::InstallProtocol(NULL, Guids[Pick], &mSignalInterface);
  // Withdrawn at once: the installation is the signal, and a protocol left behind would change
  // what later steps find in the handle database.
  Sim::UninstallProtocol(Handle, Guids[Pick], &mSignalInterface);
}

void OpGopArrival(FUZZ_INPUT &In) {
  UINT8 Pick = In.Pick(5);
  // Set for every pick, also where the guards below leave the world as it is.
  gWorld.Step.ModelBroken = true;
  FUZZ_TRACE("graphics output change %u", Pick);
  switch (Pick) {
    case 0:
      // A NULL handle means that the object is not installed. Both parts must be absent, since the
      // call puts them on one new handle and would otherwise install one of them twice.
      if (gWorld.Gop[1]->Handle() == NULL && gWorld.Text[1]->Handle() == NULL) {
        gWorld.ConsoleHandle[1] = Sim::InstallGraphicsConsole(*gWorld.Gop[1], *gWorld.Text[1]);
      }
      break;
    case 1:
      // Installs the second output alone, without a text console beside it; OpTextOutArrival can
      // add the console to the same handle later.
      if (gWorld.Gop[1]->Handle() == NULL) {
        gWorld.Gop[1]->Install();
      }
      break;
    case 2:
      gWorld.Gop[1]->Uninstall();
      gWorld.Text[1]->Uninstall();
      break;
    case 3:
      // Takes away the first screen, possibly the one the keyboard is shown on, so the driver has
      // to cope with losing its output.
      gWorld.Gop[0]->Uninstall();
      gWorld.Text[0]->Uninstall();
      break;
    default:
      if (gWorld.Gop[0]->Handle() == NULL && gWorld.Text[0]->Handle() == NULL) {
        gWorld.ConsoleHandle[0] = Sim::InstallGraphicsConsole(*gWorld.Gop[0], *gWorld.Text[0]);
      }
      break;
  }
}

void OpTextOutArrival(FUZZ_INPUT &In) {
  UINT8 Pick = In.Pick(3);
  FUZZ_TRACE("text console change %u", Pick);
  if (Pick == 0) {
    // A text console without a graphics output beside it.
    if (gWorld.Text[1]->Handle() == NULL) {
      gWorld.Text[1]->Install();
    }
  } else if (Pick == 1) {
    gWorld.Text[1]->Uninstall();
  } else if (gWorld.Text[1]->Handle() == NULL && gWorld.Gop[1]->Handle() != NULL) {
    // Joins the text console to the handle that already carries the second output, so the two
    // arrive one after the other, unlike in InstallGraphicsConsole.
    gWorld.Text[1]->Install(gWorld.Gop[1]->Handle());
  }
}

void OpPlatformService(FUZZ_INPUT &In) {
  UINT8 Pick = In.Pick(8);
  // Read before the switch, so a pick that makes no use of it takes as much input as the others.
  UINT8 Value = In.Byte();
  FUZZ_TRACE("platform service %u (%u)", Pick, Value);
  switch (Pick) {
    case 0: gWorld.Hook->Install(); break;
    case 1: gWorld.Hook->Uninstall(); break;
    case 2: gWorld.HookChange = Value; break;
    case 3: Sim::InstallDisplayMode((Value & 1) != 0 ? DISPLAY_MODE_KEY_CELLS_32X38 : Value); break;
    case 4: Sim::UninstallDisplayMode(); break;
    case 5:
      Sim::InstallFontPolicy({Value, (UINT16)(Value >> 1), 7}, (UINT16)(Value % 16), (Value & 0x80) ? 0 : 0x5A5A);
      break;
    case 6: Sim::UninstallFontPolicy(); break;
    default:
      // Not every world has a reader, hence the test.
      if (gWorld.Reader) {
        gWorld.Reader->RefuseStop((Value & 1) != 0);
      }
      break;
  }
}

void OpScreenMode(FUZZ_INPUT &In) {
  // Ranges from empty and one-pixel screens over very flat and very narrow ones to ordinary sizes,
  // so the driver's placement arithmetic meets screens smaller than the keyboard.
  static const UINT32 Sizes[][2] = {{800, 600},   {1024, 768}, {1280, 800}, {640, 480}, {1, 1},   {4096, 16},
                                    {16, 4096},   {383, 189},  {384, 228},  {385, 229}, {32, 38}, {0, 0},
                                    {1920, 1080}, {416, 190},  {128, 190},  {2, 600}};
  int Screen = In.Pick(2);
  UINT8 Pick = In.Byte();
  UINT32 Width, Height;
  if (Pick < 0xF0) {
    Width = Sizes[Pick % 16][0];
    Height = Sizes[Pick % 16][1];
  } else {
    Width = In.U16() % 2049;
    Height = In.U16() % 2049;
  }
  // Bit 4 adds 0 to 255 pixels of padding per line, for code that would confuse the line length in
  // memory with the visible width.
  UINT32 Stride = (Pick & 0x10) != 0 ? Width + In.Byte() : 0;
  FUZZ_TRACE("screen %d becomes %ux%u (stride %u)", Screen, Width, Height, Stride);
  gWorld.Gop[Screen]->SetResolution(Width, Height, Stride);
  gWorld.ModesChanged[Screen] = true;
  // A model that follows the other screen is untouched by this change and stays in force.
  if (gWorld.Model.Screen == Screen) {
    gWorld.Step.ModelBroken = true;
  }
  // The pixels were changed by this step and not by the driver, so the shadows are brought up to
  // date before the end-of-step checks.
  ResyncShadows();
}

void OpGopSetMode(FUZZ_INPUT &In) {
  int Screen = In.Pick(2);
  UINT32 Mode = In.Pick(4);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = gWorld.Gop[Screen]->Interface();
  // Called through the protocol, as another program would do it. The marks below are set whatever
  // it answers, so a refused mode also ends the model's validity for that screen.
  EFI_STATUS Status = Gop->SetMode(Gop, Mode);
  gWorld.ModesChanged[Screen] = true;
  FUZZ_TRACE("screen %d SetMode(%u) = %s", Screen, Mode, Sim::StatusName(Status).c_str());
  if (gWorld.Model.Screen == Screen) {
    gWorld.Step.ModelBroken = true;
  }
  ResyncShadows();
}

void OpTextMode(FUZZ_INPUT &In) {
  static const UINTN Modes[][2] = {{80, 25}, {100, 31}, {128, 40}, {0, 0}, {1, 1}, {200, 60}, {255, 255}, {80, 50}};
  int Text = In.Pick(2);
  UINT8 Pick = In.Byte();
  // The top 16 values change no mode: one of the next four QueryMode calls fails, and up to two
  // after it. 0xE0 to 0xEF take any 16-bit sizes, and lower bytes use the table.
  if ((Pick & 0xF0) == 0xF0) {
    gWorld.Text[Text]->FailNthQueryMode(1 + Pick % 4, EFI_UNSUPPORTED, 1 + In.Pick(3));
    FUZZ_TRACE("text %d QueryMode fails", Text);
    return;
  }
  UINTN Columns = Pick < 0xE0 ? Modes[Pick % 8][0] : In.U16();
  UINTN Rows = Pick < 0xE0 ? Modes[Pick % 8][1] : In.U16();
  FUZZ_TRACE("text %d becomes %ux%u", Text, (unsigned)Columns, (unsigned)Rows);
  gWorld.Text[Text]->SetSingleMode(Columns, Rows);
}

void OpForeignDrawing(FUZZ_INPUT &In) {
  int Screen = In.Bit() ? 1 - CurrentScreen() : CurrentScreen();
  Sim::GraphicsOutput &Gop = *gWorld.Gop[Screen];
  UINT32 ScreenWidth = Gop.Width();
  UINT32 ScreenHeight = Gop.Height();
  // The remainders below would divide by zero on an empty screen.
  if (ScreenWidth == 0 || ScreenHeight == 0) {
    return;
  }
  FUZZ_RECT Rect;
  if (In.Bit() && gWorld.Private->KeyboardVisible) {
    Rect.X = (UINT32)gWorld.Private->KeyboardX + In.Byte();
    Rect.Y = (UINT32)gWorld.Private->KeyboardY + In.Byte() % 200;
  } else {
    Rect.X = In.U16() % ScreenWidth;
    Rect.Y = In.U16() % ScreenHeight;
  }
  // A point taken relative to the keyboard can lie beyond the screen, so it is wrapped: 700 + 200
  // on an 800 pixel line becomes 100. The other branch is already in range.
  Rect.X %= ScreenWidth;
  Rect.Y %= ScreenHeight;
  Rect.Width = 1 + In.Byte() % 128;
  Rect.Height = 1 + In.Byte() % 64;
  // Clips at the right border. Rect.X is below ScreenWidth here, so the difference is at least 1:
  // from X 790 on an 800 pixel line, a width of 40 becomes 10.
  if (Rect.Width > ScreenWidth - Rect.X) {
    Rect.Width = ScreenWidth - Rect.X;
  }
  if (Rect.Height > ScreenHeight - Rect.Y) {
    Rect.Height = ScreenHeight - Rect.Y;
  }
  Sim::PIXEL Color = Sim::MakePixel(In.Byte(), In.Byte(), In.Byte(), In.Byte());
  FUZZ_TRACE("foreign drawing on screen %d at (%u,%u) %ux%u", Screen, Rect.X, Rect.Y, Rect.Width, Rect.Height);
  Gop.FillRect(Rect.X, Rect.Y, Rect.Width, Rect.Height, Color);

  FUZZ_MODEL &Model = gWorld.Model;
  if (Model.Active && Model.Screen == Screen) {
    // Beside the keyboard it is new background; over it, what a merge may
    // take into the background later.
    FUZZ_RECT Keyboard = KeyboardRect();
    bool Over = false;
    for (UINT32 Y = Rect.Y; Y < Rect.Y + Rect.Height; Y++) {
      for (UINT32 X = Rect.X; X < Rect.X + Rect.Width; X++) {
        if (RectHolds(Keyboard, X, Y)) {
          Over = true;
        } else {
          // The model's rows are ScreenWidth pixels long, without padding. This index is right
          // only while the model and the screen agree on the size, which is why mode changes break
          // the model.
          Model.Background[(size_t)Y * ScreenWidth + X] = Color;
        }
      }
    }
    if (Over) {
      // The whole rectangle is kept, including any part beside the keyboard.
      Model.Foreign.push_back(Rect);
    }
  }
  ResyncShadows();
}

void OpFaultAllocation(FUZZ_INPUT &In) {
  unsigned Nth = 1 + In.Byte() % 32;
  FUZZ_TRACE("allocation %u from now fails", Nth);
  Sim::FailNthAllocation(Nth);
}

void OpFaultBlt(FUZZ_INPUT &In) {
  int Screen = In.Pick(2);
  unsigned Nth = 1 + In.Byte() % 64;
  EFI_STATUS Status = kFaultStatuses[In.Pick(4)];
  unsigned Times = 1 + In.Pick(3);
  FUZZ_TRACE("screen %d Blt %u from now fails %u times", Screen, Nth, Times);
  gWorld.Gop[Screen]->FailNthBlt(Nth, Status, Times);
}

void OpFaultService(FUZZ_INPUT &In) {
  const char *Service = kFaultServices[In.Pick(sizeof(kFaultServices) / sizeof(kFaultServices[0]))];
  unsigned Nth = 1 + In.Byte() % 16;
  EFI_STATUS Status = kFaultStatuses[In.Pick(4)];
  unsigned Times = 1 + In.Pick(2);
  FUZZ_TRACE("%s %u from now fails", Service, Nth);
  Sim::FailNthCall(Service, Nth, Status, Times);
}

void OpClearFaults(FUZZ_INPUT &) {
  FUZZ_TRACE("faults cleared");
  Sim::ClearFaults();
  // Blt failures and pointer answers are kept by each simulated device and have to be cleared
  // there one by one. A count of zero times replaces a failure that is still pending.
  for (auto &Gop : gWorld.Gop) {
    Gop->FailNthBlt(1, EFI_SUCCESS, 0);
  }
  for (auto &Pointer : gWorld.Pointer) {
    Pointer->ClearStatuses();
  }
}

void OpPointerStatus(FUZZ_INPUT &In) {
  static const Sim::PointerMember Members[] = {Sim::PointerMember::GetState,   Sim::PointerMember::GetPosition,
                                               Sim::PointerMember::HideCursor, Sim::PointerMember::ShowCursor,
                                               Sim::PointerMember::SetRange,   Sim::PointerMember::SetButtonRects,
                                               Sim::PointerMember::SetZone,    Sim::PointerMember::SetPointerMode};
  Sim::PointerDevice &Pointer = *gWorld.Pointer[In.Pick(2)];
  Sim::PointerMember Member = Members[In.Pick(8)];
  // The same step sets and lifts a failure: EFI_SUCCESS makes the member answer normally again.
  // The device may be one the driver does not use at the moment.
  EFI_STATUS Status = In.Bit() ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  FUZZ_TRACE("pointer %s answers %s", Sim::PointerMemberName(Member), Sim::StatusName(Status).c_str());
  Pointer.SetStatus(Member, Status);
}

void OpGlyphSetting(FUZZ_INPUT &In) {
  static const UINT16 Sizes[][2] = {{8, 19}, {16, 19}, {32, 38}, {33, 39}, {0, 0}, {1, 1}, {255, 255}, {8, 20}};
  static const EFI_STATUS Statuses[] = {EFI_SUCCESS, EFI_WARN_UNKNOWN_GLYPH, EFI_NOT_FOUND, EFI_SUCCESS};
  // Bits 0-2 pick the size, 3-4 the status, bit 5 leaves out the image and bit 6 fixes the
  // colours. 0x2A is a 32x38 glyph answered with EFI_WARN_UNKNOWN_GLYPH and without an image.
  UINT8 Pick = In.Byte();
  Sim::GlyphSetting Setting;
  Setting.Width = Sizes[Pick % 8][0];
  Setting.Height = Sizes[Pick % 8][1];
  Setting.Status = Statuses[(Pick >> 3) % 4];
  Setting.NoImage = (Pick & 0x20) != 0;
  Setting.FixedColors = (Pick & 0x40) != 0;
  UINT8 Target = In.Byte();
  FUZZ_TRACE("glyph setting 0x%02X for %u", Pick, Target);
  if (Target < 0x40) {
    gWorld.Font->SetDefault(Setting);
  } else if (Target < 0x80) {
    // Covers the 64 characters from 0 to o in code order: target 0x51 is 0x11 past the start and
    // gives 0x30 + 0x11 = 0x41, the letter A.
    gWorld.Font->SetGlyph((CHAR16)(Target - 0x40 + u'0'), Setting);
  } else if (Target < 0xC0) {
    gWorld.Font->ClearGlyphSettings();
  } else {
    gWorld.Font->SetSingleBlockImages((Target & 1) != 0);
  }
}

void OpListener(FUZZ_INPUT &In) {
  gWorld.ListenerAction = In.Byte();
  FUZZ_TRACE("the keyboard listener acts: %u", gWorld.ListenerAction % 7);
}

void OpInterrupts(FUZZ_INPUT &In) {
  static const unsigned Every[] = {0, 1, 2, 3, 5, 8, 13, 50};
  gWorld.InterruptEvery = Every[In.Pick(8)];
  // The countdown has to restart together with the period, because Interrupt decrements before it
  // compares: a leftover 0 would wrap to a huge number and no interrupt would come.
  gWorld.InterruptCountdown = gWorld.InterruptEvery;
  FUZZ_TRACE("a timer interrupt every %u Boot Services calls and Blts", gWorld.InterruptEvery);
}

// Declared ahead because kOps lists OpRaised, while OpRaised itself picks from kOps.
void OpRaised(FUZZ_INPUT &In);

struct OP_ENTRY {
  const char *Name;
  FUZZ_OP Run;
};

// Operation bytes map onto this table; the common ones appear more than
// once, so that random bytes reach the keyboard's main paths often.
const OP_ENTRY kOps[] = {
    {"InitializeKeyboard", OpInitialize},
    {"EnableDelZone", OpEnableDelZone},
    {"KeyboardReserved", OpReserved},
    {"ShowKeyboard", OpShow},
    {"HideKeyboard", OpHide},
    {"DrawButtons", OpDrawButtons},
    {"UpdateSavedBackground", OpUpdateSavedBackground},
    {"SetLayout", OpSetLayout},
    {"GetKeyboardSize", OpGetKeyboardSize},
    {"SetKeyboardPosition", OpSetKeyboardPosition},
    {"GetKeyboardPosition", OpGetKeyboardPosition},
    {"SetPointerDevice", OpSetPointerDevice},
    {"StopKeyboard", OpStop},
    {"SetGraphicsOutput", OpSetGraphicsOutput},
    {"RedrawKeyboard", OpRedraw},
    {"GetKeyboardImage", OpGetKeyboardImage},
    {"KeyboardButtonAction", OpButtonAction},
    {"tap", OpTap},
    {"ticks", OpTicks},
    {"time", OpAdvanceTime},
    {"pointer event", OpPointerEvent},
    {"SubmitScanCode", OpSubmitScanCode},
    {"read key", OpReadKey},
    {"reset input", OpResetInput},
    {"SetState", OpSetState},
    {"RegisterKeyNotify", OpRegisterKeyNotify},
    {"UnregisterKeyNotify", OpUnregisterKeyNotify},
    {"CheckEvent", OpCheckWaitEvent},
    {"signal", OpInstallSignal},
    {"graphics output arrival", OpGopArrival},
    {"text console arrival", OpTextOutArrival},
    {"platform service", OpPlatformService},
    {"screen mode", OpScreenMode},
    {"SetMode", OpGopSetMode},
    {"text mode", OpTextMode},
    {"foreign drawing", OpForeignDrawing},
    {"allocation fault", OpFaultAllocation},
    {"Blt fault", OpFaultBlt},
    {"Boot Services fault", OpFaultService},
    {"faults cleared", OpClearFaults},
    {"pointer status", OpPointerStatus},
    {"glyph setting", OpGlyphSetting},
    {"interrupts", OpInterrupts},
    {"raised TPL", OpRaised},
    // Again: the paths a keyboard is mostly used on.
    {"ShowKeyboard", OpShow},
    {"tap", OpTap},
    {"tap", OpTap},
    {"ticks", OpTicks},
    {"read key", OpReadKey},
    {"SubmitScanCode", OpSubmitScanCode},
    {"HideKeyboard", OpHide},
    {"SetLayout", OpSetLayout},
    // Added later; at the end, so that the inputs kept so far mostly keep
    // their meaning.
    {"listener", OpListener},
};
// There are 53 entries, and bytes are reduced modulo this: 52 is the listener, 53 is
// InitializeKeyboard again and 255 is entry 43, the raised TPL. Appending an entry keeps the
// meaning of bytes below the old count but shifts that of the higher ones.
constexpr unsigned kOpCount = sizeof(kOps) / sizeof(kOps[0]);

// Runs the next operation at TPL_CALLBACK, as a caller that runs at that
// level would; the operation must leave the TPL there.
void OpRaised(FUZZ_INPUT &In) {
  const OP_ENTRY &Op = kOps[In.Byte() % kOpCount];
  // A raised step inside a raised step is dropped, which rules out recursion however many such
  // bytes follow each other.
  if (Op.Run == OpRaised) {
    return;
  }
  FUZZ_TRACE("at TPL_CALLBACK:");
  EFI_TPL Old = Sim::RaiseTpl(TPL_CALLBACK);
  Op.Run(In);
  // Tested before RestoreTpl, which would hide an operation that left the level changed.
  if (Sim::CurrentTpl() != TPL_CALLBACK) {
    FuzzFault("%s called at TPL_CALLBACK returned at TPL %u", Op.Name, (unsigned)Sim::CurrentTpl());
  }
  // Event notifications held back at TPL_CALLBACK and below can run inside this call, so their
  // effects still belong to the current step and its checks.
  Sim::RestoreTpl(Old);
}

// Lets one poll period pass at the Boot Services call or the Blt the driver
// makes now, once every InterruptEvery of them: a timer interrupt in the
// middle of a slot. What runs meanwhile makes calls that do not count.
void Interrupt() {
  static bool mInterrupting = false;
  // The order of the tests matters: calls made during an interrupt, or with interrupts off, return
  // before the countdown is touched. With a period of 3, the first two calls bring it to 2 and 1,
  // and the third reaches 0 and goes on.
  if (mInterrupting || gWorld.InterruptEvery == 0 || --gWorld.InterruptCountdown != 0) {
    return;
  }
  gWorld.InterruptCountdown = gWorld.InterruptEvery;
  // AdvanceTime runs driver code whose calls come back here through the hooks. Without this flag
  // an interrupt could start within an interrupt, with a period of 1 at every call.
  mInterrupting = true;
  Sim::AdvanceTime(kTick);
  mInterrupting = false;
}

// The simulated firmware's call hook.
void InterruptHook(const char *Service) {
  (void)Service;
  // Boot Services calls and Blts share one countdown, as the Blt hook is the same function.
  Interrupt();
}

// A failure the simulated firmware reports is a fault of the driver here.
void SimFailure(const std::string &Message) { FuzzFault("sim: %s", Message.c_str()); }

// Prints how many steps the run made, for the summary of tools/fuzz.sh.
void PrintSteps() {
  std::fprintf(stderr, "fuzz: %llu steps (the background model checked %llu hides and %llu merges)\n", gWorld.Steps,
               gWorld.ModelHides, gWorld.ModelMerges);
}

}  // namespace

// libFuzzer calls this once before the first input. The handlers set here belong to the simulation
// as a whole and serve every world, while the hooks on a world's own objects are set anew for each
// input.
extern "C" int LLVMFuzzerInitialize(int *Argc, char ***Argv) {
  (void)Argc;
  (void)Argv;
  const char *Trace = std::getenv("FUZZ_TRACE");
  gFuzzTrace = Trace != NULL && Trace[0] == '1';
  Sim::SetFailureHandler(SimFailure);
  Sim::SetCallHook(InterruptHook);
  Sim::SetFreedBlockPoisoning(true);
  std::atexit(PrintSteps);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  FUZZ_INPUT In(Data, Size);
  // Takes the first bytes of the input, so the operations begin where it stopped reading. A world
  // that could not be completed is still torn down, since parts of it may exist.
  if (!CreateWorld(In)) {
    DestroyWorld();
    return 0;
  }
  gWorld.Hook->SetChange(HookChange);
  for (Sim::GraphicsOutput *Gop : gWorld.Gop) {
    // Attached once the world stands, so Blts made while it was built do not count towards an
    // interrupt.
    Gop->SetBltHook(Interrupt);
  }
  for (size_t Step = 0; Step < kStepsPerInput && !In.Done(); Step++) {
    const OP_ENTRY &Op = kOps[In.Byte() % kOpCount];
    // The operations set flags in gWorld.Step while they run, so the step has to be opened before
    // and judged after. An operation that runs without this pair would leave its flags to another
    // step.
    BeginStep();
    Op.Run(In);
    EndStep(Op.Name);
  }
  DestroyWorld();
  return 0;
}
