// SetState and the key notifications: the lock requests, the matching
// rules, partial keystrokes, the order against the ring, registration and
// unregistration (also from inside a notification), the list across
// installations, and list changes that a timer would interrupt.
#include "BootServicesSpy.h"
#include "ConInFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr UINT32 SV = EFI_SHIFT_STATE_VALID;
constexpr UINT8 TV = EFI_TOGGLE_STATE_VALID;
constexpr UINT8 TX = EFI_KEY_STATE_EXPOSED;
constexpr UINT8 CAPS = EFI_CAPS_LOCK_ACTIVE;
constexpr UINT8 NUM = EFI_NUM_LOCK_ACTIVE;
constexpr UINT8 SCROLL = EFI_SCROLL_LOCK_ACTIVE;

EFI_KEY_DATA KeyOf(UINT16 ScanCode, CHAR16 UnicodeChar, UINT32 ShiftState, UINT8 ToggleState) {
  EFI_KEY_DATA Key;
  std::memset(&Key, 0, sizeof(Key));
  Key.Key.ScanCode = ScanCode;
  Key.Key.UnicodeChar = UnicodeChar;
  Key.KeyState.KeyShiftState = ShiftState;
  Key.KeyState.KeyToggleState = ToggleState;
  return Key;
}

std::string KeyText(const EFI_KEY_DATA &Key) {
  char Text[64];
  std::snprintf(Text, sizeof(Text), "{%04X, %04X, %08X, %02X}", Key.Key.ScanCode, Key.Key.UnicodeChar,
                Key.KeyState.KeyShiftState, Key.KeyState.KeyToggleState);
  return Text;
}

bool SameKey(const EFI_KEY_DATA &A, const EFI_KEY_DATA &B) {
  return A.Key.ScanCode == B.Key.ScanCode && A.Key.UnicodeChar == B.Key.UnicodeChar &&
         A.KeyState.KeyShiftState == B.KeyState.KeyShiftState && A.KeyState.KeyToggleState == B.KeyState.KeyToggleState;
}

#define EXPECT_KEY(Expected, Actual) \
  EXPECT_TRUE(SameKey(Expected, Actual)) << "expected " << KeyText(Expected) << "\n     got " << KeyText(Actual)

// What the notification functions heard, in call order, and what each one
// does when called (the key notification function has no context).
struct Heard {
  int Listener;
  EFI_KEY_DATA Key;
};
std::vector<Heard> gHeard;
constexpr int kListeners = 4;
std::function<void()> gOnCall[kListeners];

template <int Id>
EFI_STATUS EFIAPI Listener(EFI_KEY_DATA *KeyData) {
  gHeard.push_back({Id, *KeyData});
  std::function<void()> Action = gOnCall[Id];
  if (Action) {
    Action();
  }
  return EFI_SUCCESS;
}

std::vector<int> HeardListeners() {
  std::vector<int> Ids;
  for (const Heard &H : gHeard) {
    Ids.push_back(H.Listener);
  }
  return Ids;
}

size_t ListLength() {
  size_t Count = 0;
  for (KEY_NOTIFY_ENTRY *Entry = mKeyNotifyFirst; Entry != nullptr && Count < 64; Entry = Entry->Next) {
    Count++;
  }
  return Count;
}

class KeyNotify : public InstalledConInTest {
 protected:
  void SetUp() override {
    gHeard.clear();
    for (std::function<void()> &Action : gOnCall) {
      Action = nullptr;
    }
    InstalledConInTest::SetUp();
  }
  void TearDown() override {
    for (std::function<void()> &Action : gOnCall) {
      Action = nullptr;
    }
    EXPECT_EQ(mKeyNotifyDispatchDepth, 0u);
    EXPECT_EQ(mKeyNotifyPendingFree, nullptr);
    InstalledConInTest::TearDown();
  }

  VOID *Register(EFI_KEY_DATA Key, EFI_KEY_NOTIFY_FUNCTION Function) {
    VOID *Handle = nullptr;
    EXPECT_EQ(TextInEx->RegisterKeyNotify(TextInEx, &Key, Function, &Handle), EFI_SUCCESS);
    return Handle;
  }
  EFI_STATUS Unregister(VOID *Handle) { return TextInEx->UnregisterKeyNotify(TextInEx, Handle); }
  static void SetLocks(UINT8 ToggleState) { mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState = ToggleState; }
};

// ---------------------------------------------------------------------------
// SetState
// ---------------------------------------------------------------------------

TEST_F(KeyNotify, SetStateRequests) {
  struct Case {
    const char *Name;
    bool Null;
    UINT8 Request;
    UINT8 Before;  // live toggle state
    EFI_STATUS Status;
    UINT8 After;
  };
  const Case Cases[] = {
      {"NULL", true, 0, TV | CAPS | SCROLL, EFI_INVALID_PARAMETER, TV | CAPS | SCROLL},
      {"valid bit alone", false, TV, TV | CAPS | NUM | SCROLL, EFI_UNSUPPORTED, TV | CAPS | NUM | SCROLL},
      {"CapsLock without the valid bit", false, CAPS, TV, EFI_UNSUPPORTED, TV},
      {"exposed bit without the valid bit", false, TX, TV | CAPS, EFI_UNSUPPORTED, TV | CAPS},
      {"valid bit and 0x08, 0x10, 0x20 only", false, TV | 0x38, TV | NUM, EFI_UNSUPPORTED, TV | NUM},
      {"0xC0 switches every lock off", false, TV | TX, TV | CAPS | NUM | SCROLL, EFI_SUCCESS, TV},
      {"0x84 from Num Lock and Scroll Lock", false, TV | CAPS, TV | NUM | SCROLL, EFI_SUCCESS, TV | CAPS},
      {"0x84 with CapsLock already on", false, TV | CAPS, TV | CAPS | NUM, EFI_SUCCESS, TV | CAPS},
      {"0xC4 does not store the exposed bit", false, TV | TX | CAPS, TV, EFI_SUCCESS, TV | CAPS},
      {"Scroll Lock", false, TV | SCROLL, TV | CAPS, EFI_SUCCESS, TV | SCROLL},
      {"Num Lock", false, TV | NUM, TV, EFI_SUCCESS, TV | NUM},
      {"all three locks", false, TV | CAPS | NUM | SCROLL, TV, EFI_SUCCESS, TV | CAPS | NUM | SCROLL},
      {"0x08 and 0x10 accepted, not stored", false, TV | 0x18 | NUM, TV | CAPS, EFI_SUCCESS, TV | NUM},
  };
  // An entry that would fire for any keystroke without a character.
  Register(KeyOf(0, 0, 0, 0), Listener<0>);
  SubmitScanCode(0x1D);
  gHeard.clear();
  bool ThroughKeyRecord = false;
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    SetLocks(C.Before);
    UINT8 Request = C.Request;
    EFI_KEY_TOGGLE_STATE *Argument = C.Null ? nullptr : &Request;
    // The two interfaces share the member: use them in turn.
    EFI_STATUS Status =
        ThroughKeyRecord ? KeyRecord->SetState(KeyRecord, Argument) : TextInEx->SetState(TextInEx, Argument);
    ThroughKeyRecord = !ThroughKeyRecord;
    EXPECT_EQ(Status, C.Status);
    EXPECT_EQ(LiveToggle(), C.After);
    EXPECT_EQ(Request, C.Request) << "SetState wrote its argument";
  }
  EXPECT_EQ(LiveShift(), SV | EFI_RIGHT_CONTROL_PRESSED) << "SetState changed the shift state";
  EXPECT_TRUE(gHeard.empty()) << "SetState ran a key notification";
  EXPECT_TRUE(Pending().empty()) << "SetState queued a key";
}

// The locks set are what later keys carry and what decides the letter case.
TEST_F(KeyNotify, LocksSetShowInLaterKeys) {
  EFI_KEY_TOGGLE_STATE Request = TV | CAPS | NUM;
  ASSERT_EQ(TextInEx->SetState(TextInEx, &Request), EFI_SUCCESS);
  Submit({0x1E, 0x3B});
  Request = TV | TX;
  ASSERT_EQ(TextInEx->SetState(TextInEx, &Request), EFI_SUCCESS);
  SubmitScanCode(0x1E);
  std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
  ASSERT_EQ(Queued.size(), 3u);
  EXPECT_RECORD(MakeRecord(0, u'A', SV, TV | CAPS | NUM, EfiKeyC1, 0x1E, 0), Queued[0]);
  EXPECT_RECORD(MakeRecord(SCAN_F1, 0, SV, TV | CAPS | NUM, EfiKeyF1, 0x3B, 0), Queued[1]);
  EXPECT_RECORD(MakeRecord(0, u'a', SV, TV, EfiKeyC1, 0x1E, 0), Queued[2]);
}

// ---------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------

struct MatchCase {
  const char *Name;
  EFI_KEY_DATA Entry;  // the registration
  UINT8 Locks;         // live toggle state before the keys
  std::vector<UINT8> Codes;
  unsigned Fires;
};

const MatchCase kMatchCases[] = {
    // Scan code: 0 is any key; a scan code needs that key.
    {"F1EntryFiresForF1", KeyOf(SCAN_F1, 0, 0, 0), TV, {0x3B}, 1},
    {"F1EntryWithEveryModifierAndLock", KeyOf(SCAN_F1, 0, 0, 0), TV | CAPS | NUM | SCROLL, {0x2A, 0x1D, 0x38, 0x3B}, 1},
    {"F1EntryNotForF2", KeyOf(SCAN_F1, 0, 0, 0), TV, {0x3C}, 0},
    {"F1EntryNotForACharacter", KeyOf(SCAN_F1, 0, 0, 0), TV, {0x1E}, 0},
    {"AnyScanCodeEntryNeedsItsCharacter", KeyOf(0, u'a', 0, 0), TV, {0x3B, 0x1F}, 0},
    // Character: exactly equal.
    {"LowerAFiresForA", KeyOf(0, u'a', 0, 0), TV, {0x1E}, 1},
    {"LowerANotForShiftedA", KeyOf(0, u'a', 0, 0), TV, {0x2A, 0x1E}, 0},
    {"LowerANotForCapsLockA", KeyOf(0, u'a', 0, 0), TV | CAPS, {0x1E}, 0},
    {"UpperAAnyShiftForCapsLockA", KeyOf(0, u'A', 0, 0), TV | CAPS, {0x1E}, 1},
    // Shift groups: each group named needs one of its bits, left or right.
    {"UpperAWithShiftLatched", KeyOf(0, u'A', SV | EFI_LEFT_SHIFT_PRESSED, 0), TV, {0x2A, 0x1E}, 1},
    {"UpperAWithShiftNotForCapsLock", KeyOf(0, u'A', SV | EFI_LEFT_SHIFT_PRESSED, 0), TV | CAPS, {0x1E}, 0},
    {"RightShiftEntryForLeftShift", KeyOf(0, u'A', SV | EFI_RIGHT_SHIFT_PRESSED, 0), TV, {0x2A, 0x1E}, 1},
    {"LeftCtrlEntryForRightCtrl", KeyOf(0, u'c', SV | EFI_LEFT_CONTROL_PRESSED, 0), TV, {0x1D, 0x2E}, 1},
    {"CtrlEntryNotWithoutCtrl", KeyOf(0, u'c', SV | EFI_LEFT_CONTROL_PRESSED, 0), TV, {0x2E}, 0},
    {"LeftAltEntryForRightAlt", KeyOf(0, u'c', SV | EFI_LEFT_ALT_PRESSED, 0), TV, {0x38, 0x2E}, 1},
    {"CtrlAltEntryNotForCtrlAlone",
     KeyOf(0, u'c', SV | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED, 0),
     TV,
     {0x1D, 0x2E},
     0},
    {"CtrlAltEntryForCtrlAlt",
     KeyOf(0, u'c', SV | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED, 0),
     TV,
     {0x1D, 0x38, 0x2E},
     1},
    {"ShiftEntryNotForCtrl", KeyOf(0, u'c', SV | EFI_LEFT_SHIFT_PRESSED, 0), TV, {0x1D, 0x2E}, 0},
    {"CtrlEntryNotForAlt", KeyOf(0, u'c', SV | EFI_RIGHT_CONTROL_PRESSED, 0), TV, {0x38, 0x2E}, 0},
    {"GroupsNotNamedMayBeDown", KeyOf(0, u'c', SV, 0), TV, {0x1D, 0x38, 0x2E}, 1},
    {"ShiftBitsWithoutValidBitMatchAnything", KeyOf(0, u'c', EFI_RIGHT_CONTROL_PRESSED, 0), TV, {0x2E}, 1},
    {"LogoMenuSysReqBitsAreNotCompared",
     KeyOf(0, u'a', SV | EFI_RIGHT_LOGO_PRESSED | EFI_LEFT_LOGO_PRESSED | EFI_MENU_KEY_PRESSED | EFI_SYS_REQ_PRESSED,
           0),
     TV,
     {0x1E},
     1},
    // Toggle state: with the valid bit, the whole byte is equal.
    {"Toggle84WithCapsLockAlone", KeyOf(0, u'A', 0, TV | CAPS), TV | CAPS, {0x1E}, 1},
    {"Toggle84NotWithNumLockToo", KeyOf(0, u'A', 0, TV | CAPS), TV | CAPS | NUM, {0x1E}, 0},
    {"Toggle84NotWithScrollLockToo", KeyOf(0, u'A', 0, TV | CAPS), TV | CAPS | SCROLL, {0x1E}, 0},
    {"Toggle84NotWithoutCapsLock", KeyOf(0, u'A', 0, TV | CAPS), TV, {0x2A, 0x1E}, 0},
    {"Toggle80NotWithNumLock", KeyOf(0, u'a', 0, TV), TV | NUM, {0x1E}, 0},
    {"ToggleWithoutValidBitMatchesAnything", KeyOf(0, u'a', 0, CAPS), TV | NUM | SCROLL, {0x1E}, 1},
    {"ToggleC0NeverFires", KeyOf(0, 0, 0, TV | TX), TV, {0x2A, 0x1D, 0x3B, 0x01, 0x3A}, 0},
    // A partial keystroke is matched without its exposed bit.
    {"PartialShiftMatchedWithToggle80", KeyOf(0, 0, SV | EFI_LEFT_SHIFT_PRESSED, TV), TV, {0x2A}, 1},
    {"PartialShiftNotMatchedWithToggle80UnderCapsLock",
     KeyOf(0, 0, SV | EFI_LEFT_SHIFT_PRESSED, TV),
     TV | CAPS,
     {0x2A},
     0},
    // The all-zero entry: partial keystrokes and keys without a character.
    {"AllZeroShiftPress", KeyOf(0, 0, 0, 0), TV, {0x2A}, 1},
    {"AllZeroCtrlThenAlt", KeyOf(0, 0, 0, 0), TV, {0x1D, 0x38}, 2},
    {"AllZeroReleaseLeavingAltDown", KeyOf(0, 0, 0, 0), TV, {0x1D, 0x38, 0x9D}, 3},
    {"AllZeroReleaseLeavingNothingDown", KeyOf(0, 0, 0, 0), TV, {0x38, 0xB8}, 1},
    {"AllZeroBreakOfAModifierNotDown", KeyOf(0, 0, 0, 0), TV, {0xAA}, 0},
    {"AllZeroArrowFunctionEsc", KeyOf(0, 0, 0, 0), TV, {0x48, 0x3B, 0x53, 0x01}, 4},
    {"AllZeroCapsLockRecords", KeyOf(0, 0, 0, 0), TV, {0x3A, 0x3A}, 2},
    {"AllZeroKeysWithoutACharacter", KeyOf(0, 0, 0, 0), TV, {0x36, 0x00}, 2},
    {"AllZeroNotForCharacters", KeyOf(0, 0, 0, 0), TV, {0x1E, 0x39, 0x1C, 0x0E, 0x4A}, 0},
    {"AllZeroNothingForBytesThatQueueNothing", KeyOf(0, 0, 0, 0), TV, {0x81, 0xBA, 0x4C, 0x59}, 0},
};

class KeyNotifyMatch : public KeyNotify, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(KeyNotifyMatch, FiresAsOftenAsExpected) {
  const MatchCase &C = GetParam();
  Register(C.Entry, Listener<0>);
  SetLocks(C.Locks);
  for (UINT8 Code : C.Codes) {
    SubmitScanCode(Code);
  }
  EXPECT_EQ(gHeard.size(), C.Fires);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyNotifyMatch, ::testing::ValuesIn(kMatchCases),
                         [](const ::testing::TestParamInfo<MatchCase> &Info) { return std::string(Info.param.Name); });

// What a notification function receives: the keystroke produced, for a
// partial keystroke with the exposed bit, which the live state never holds.
TEST_F(KeyNotify, FunctionsReceiveTheKeystrokeProduced) {
  Register(KeyOf(0, 0, 0, 0), Listener<0>);
  SubmitScanCode(0x2A);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_KEY(KeyOf(0, 0, 0x80000002, 0xC0), gHeard[0].Key);
  EXPECT_EQ(LiveToggle(), TV);

  gHeard.clear();
  SetLocks(TV | CAPS);
  Submit({0xAA, 0x1D, 0x3B});
  ASSERT_EQ(gHeard.size(), 2u);
  EXPECT_KEY(KeyOf(0, 0, SV | EFI_RIGHT_CONTROL_PRESSED, TV | TX | CAPS), gHeard[0].Key);
  EXPECT_KEY(KeyOf(SCAN_F1, 0, SV | EFI_RIGHT_CONTROL_PRESSED, TV | CAPS), gHeard[1].Key);
}

TEST_F(KeyNotify, PartialKeystrokesForShiftCtrlAltAndTheirReleases) {
  Register(KeyOf(0, 0, 0, 0), Listener<0>);
  Submit({0x2A, 0x1D, 0x38, 0xAA, 0x9D, 0xB8});
  const UINT32 Expected[] = {SV | 0x02, SV | 0x06, SV | 0x16, SV | 0x14, SV | 0x10};
  ASSERT_EQ(gHeard.size(), sizeof(Expected) / sizeof(Expected[0])) << "the break that leaves nothing down is announced";
  for (size_t Index = 0; Index < gHeard.size(); Index++) {
    EXPECT_KEY(KeyOf(0, 0, Expected[Index], TV | TX), gHeard[Index].Key);
  }
  EXPECT_TRUE(Pending().empty()) << "a partial keystroke was queued";
  for (EFI_EVENT Event : WaitEvents()) {
    EXPECT_EQ(gBS->CheckEvent(Event), EFI_NOT_READY);
  }
}

// A function that changes its argument or the live state decides nothing
// for the functions after it.
TEST_F(KeyNotify, LaterFunctionsAreMatchedAgainstTheKeystrokeProduced) {
  const EFI_KEY_DATA ShiftedA = KeyOf(0, u'A', SV | EFI_LEFT_SHIFT_PRESSED, TV);
  // The first reads the older key, which releases the Shift, and scribbles
  // over what it was given.
  Register(ShiftedA, [](EFI_KEY_DATA *KeyData) -> EFI_STATUS {
    gHeard.push_back({0, *KeyData});
    EFI_INPUT_KEY Older;
    EXPECT_EQ(mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, &Older), EFI_SUCCESS);
    EXPECT_EQ(Older.UnicodeChar, u'x');
    std::memset(KeyData, 0, sizeof(*KeyData));
    return EFI_SUCCESS;
  });
  Register(ShiftedA, Listener<1>);
  Submit({0x2D, 0x2A, 0x1E});
  ASSERT_EQ(HeardListeners(), (std::vector<int>{0, 1}));
  EXPECT_KEY(ShiftedA, gHeard[1].Key);
  EXPECT_EQ(LiveShift(), SV) << "the read inside did not release the Shift";
  ASSERT_EQ(Pending().size(), 1u);
  EXPECT_RECORD(MakeRecord(0, u'A', SV | EFI_LEFT_SHIFT_PRESSED, TV, EfiKeyC1, 0x1E, 0), Pending()[0]);
}

// ---------------------------------------------------------------------------
// Notifications and the ring
// ---------------------------------------------------------------------------

TEST_F(KeyNotify, NotificationsRunBeforeTheirKeyIsQueued) {
  EFI_STATUS ReadInside = EFI_ABORTED;
  size_t PendingInside = 99;
  gOnCall[0] = [&] {
    PendingInside = Pending().size();
    EFI_INPUT_KEY Key;
    ReadInside = TextIn->ReadKeyStroke(TextIn, &Key);
  };
  Register(KeyOf(0, u'a', 0, 0), Listener<0>);
  SubmitScanCode(0x1E);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(PendingInside, 0u);
  EXPECT_EQ(ReadInside, EFI_NOT_READY) << "the function got the key that triggered it";
  ASSERT_EQ(Pending().size(), 1u);
  EXPECT_EQ(Pending()[0].KeyData.Key.UnicodeChar, u'a');
}

TEST_F(KeyNotify, NotificationsRunForAKeyTheFullRingDrops) {
  Register(KeyOf(0, u'z', 0, 0), Listener<0>);
  Register(KeyOf(0, u'q', 0, 0), Listener<1>);
  for (int Index = 0; Index < 15; Index++) {
    SubmitScanCode(0x10);
  }
  SubmitScanCode(0x2C);
  std::vector<int> Expected(15, 1);
  Expected.push_back(0);
  EXPECT_EQ(HeardListeners(), Expected);
  ASSERT_EQ(Pending().size(), 15u);
  EXPECT_EQ(Pending()[14].KeyData.Key.UnicodeChar, u'q') << "the full ring took the key";
}

// ---------------------------------------------------------------------------
// Registration and unregistration
// ---------------------------------------------------------------------------

TEST_F(KeyNotify, EntriesAreRuntimePoolBlocksFreedAtUnregistration) {
  const EFI_KEY_DATA Key = KeyOf(SCAN_F1, 0, 0, 0);
  VOID *Handle = Register(Key, Listener<0>);
  const Sim::PoolBlock *Block = Sim::FindLiveBlock(Handle);
  ASSERT_NE(Block, nullptr) << "the handle is not the entry's pool block";
  EXPECT_EQ(Block->Type, EfiRuntimeServicesData);
  EXPECT_GE(Block->Size, sizeof(KEY_NOTIFY_ENTRY));
  KEY_NOTIFY_ENTRY *Entry = static_cast<KEY_NOTIFY_ENTRY *>(Handle);
  EXPECT_EQ(std::memcmp(&Entry->KeyData, &Key, sizeof(Key)), 0);
  EXPECT_EQ(Entry->NotifyFn, Listener<0>);

  EXPECT_EQ(Unregister(Handle), EFI_SUCCESS);
  EXPECT_FALSE(Sim::IsLiveBlock(Handle));
  EXPECT_EQ(mKeyNotifyFirst, nullptr);
  EXPECT_EQ(mKeyNotifyLast, nullptr);
  SubmitScanCode(0x3B);
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(KeyNotify, RegistrationRefusesNullArgumentsAndReportsAFailedAllocation) {
  VOID *Kept = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<0>);
  EFI_KEY_DATA Key = KeyOf(SCAN_F1, 0, 0, 0);
  VOID *Handle = &Key;
  const unsigned Allocations = Sim::CallCount("AllocatePool");
  EXPECT_EQ(TextInEx->RegisterKeyNotify(TextInEx, nullptr, Listener<1>, &Handle), EFI_INVALID_PARAMETER);
  EXPECT_EQ(TextInEx->RegisterKeyNotify(TextInEx, &Key, nullptr, &Handle), EFI_INVALID_PARAMETER);
  EXPECT_EQ(TextInEx->RegisterKeyNotify(TextInEx, &Key, Listener<1>, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Sim::CallCount("AllocatePool"), Allocations);

  const size_t Blocks = Sim::LiveBlockCount();
  Sim::FailNthAllocation(1);
  EXPECT_EQ(KeyRecord->RegisterKeyNotify(KeyRecord, &Key, Listener<1>, &Handle), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Handle, &Key) << "a failed registration wrote a handle";
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
  EXPECT_EQ(mKeyNotifyFirst, Kept);
  EXPECT_EQ(mKeyNotifyLast, Kept);
  SubmitScanCode(0x3B);
  EXPECT_EQ(HeardListeners(), (std::vector<int>{0}));
}

// Duplicates each fire; both interfaces share the one list.
TEST_F(KeyNotify, DuplicateRegistrationsEachFire) {
  EFI_KEY_DATA Key = KeyOf(SCAN_F1, 0, 0, 0);
  VOID *First = nullptr;
  VOID *Second = nullptr;
  ASSERT_EQ(TextInEx->RegisterKeyNotify(TextInEx, &Key, Listener<0>, &First), EFI_SUCCESS);
  ASSERT_EQ(KeyRecord->RegisterKeyNotify(KeyRecord, &Key, Listener<0>, &Second), EFI_SUCCESS);
  EXPECT_NE(First, Second);
  SubmitScanCode(0x3B);
  EXPECT_EQ(gHeard.size(), 2u);

  ASSERT_EQ(KeyRecord->UnregisterKeyNotify(KeyRecord, First), EFI_SUCCESS);
  gHeard.clear();
  SubmitScanCode(0x3B);
  EXPECT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(mKeyNotifyFirst, Second);
}

TEST_F(KeyNotify, UnregisterRefusesNullUnknownAndRemovedHandles) {
  VOID *A = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<0>);
  VOID *B = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<1>);
  VOID *C = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<2>);
  ASSERT_EQ(Unregister(B), EFI_SUCCESS);
  KEY_NOTIFY_ENTRY Unknown = {};
  Unknown.Next = static_cast<KEY_NOTIFY_ENTRY *>(A);
  Unknown.NotifyFn = Listener<3>;
  VOID *const Refused[] = {nullptr, &Unknown, B, static_cast<UINT8 *>(A) + 4};
  for (VOID *Handle : Refused) {
    SCOPED_TRACE(Handle);
    EXPECT_EQ(Unregister(Handle), EFI_INVALID_PARAMETER);
    EXPECT_EQ(KeyRecord->UnregisterKeyNotify(KeyRecord, Handle), EFI_INVALID_PARAMETER);
  }
  EXPECT_EQ(mKeyNotifyFirst, A);
  EXPECT_EQ(mKeyNotifyLast, C);
  EXPECT_EQ(static_cast<KEY_NOTIFY_ENTRY *>(A)->Next, C);
  EXPECT_EQ(static_cast<KEY_NOTIFY_ENTRY *>(C)->Prev, A);
  SubmitScanCode(0x3B);
  EXPECT_EQ(HeardListeners(), (std::vector<int>{0, 2}));
}

// Taking out the first, a middle and the last entry keeps both directions
// of the list whole.
TEST_F(KeyNotify, UnregisterRelinksFirstMiddleAndLast) {
  VOID *Handles[4];
  Handles[0] = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<0>);
  Handles[1] = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<1>);
  Handles[2] = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<2>);
  Handles[3] = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<3>);
  struct Step {
    int Remove;
    std::vector<int> Left;
  };
  const Step Steps[] = {{1, {0, 2, 3}}, {3, {0, 2}}, {0, {2}}, {2, {}}};
  for (const Step &S : Steps) {
    SCOPED_TRACE(S.Remove);
    ASSERT_EQ(Unregister(Handles[S.Remove]), EFI_SUCCESS);
    std::vector<VOID *> Forward;
    for (KEY_NOTIFY_ENTRY *Entry = mKeyNotifyFirst; Entry != nullptr && Forward.size() < 8; Entry = Entry->Next) {
      Forward.push_back(Entry);
    }
    std::vector<VOID *> Backward;
    for (KEY_NOTIFY_ENTRY *Entry = mKeyNotifyLast; Entry != nullptr && Backward.size() < 8; Entry = Entry->Prev) {
      Backward.insert(Backward.begin(), Entry);
    }
    std::vector<VOID *> Expected;
    for (int Id : S.Left) {
      Expected.push_back(Handles[Id]);
    }
    EXPECT_EQ(Forward, Expected);
    EXPECT_EQ(Backward, Expected);
    gHeard.clear();
    SubmitScanCode(0x3B);
    EXPECT_EQ(HeardListeners(), S.Left);
  }
}

// ---------------------------------------------------------------------------
// Unregistration from inside a notification
// ---------------------------------------------------------------------------

TEST_F(KeyNotify, AFunctionUnregisteringItselfAndItsSuccessor) {
  VOID *Handles[4];
  for (int Id = 0; Id < 4; Id++) {
    static constexpr EFI_KEY_NOTIFY_FUNCTION Functions[] = {Listener<0>, Listener<1>, Listener<2>, Listener<3>};
    Handles[Id] = Register(KeyOf(0, u'a', 0, 0), Functions[Id]);
  }
  bool SuccessorKeptDuringTheWalk = false;
  gOnCall[0] = [&] {
    EXPECT_EQ(Unregister(Handles[0]), EFI_SUCCESS);
    EXPECT_EQ(Unregister(Handles[1]), EFI_SUCCESS);
    EXPECT_EQ(Unregister(Handles[1]), EFI_INVALID_PARAMETER) << "a removed entry was still in the list";
  };
  gOnCall[2] = [&] { SuccessorKeptDuringTheWalk = Sim::IsLiveBlock(Handles[1]); };
  SubmitScanCode(0x1E);
  EXPECT_EQ(HeardListeners(), (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(SuccessorKeptDuringTheWalk) << "the successor was freed while the dispatch could still reach it";
  EXPECT_FALSE(Sim::IsLiveBlock(Handles[0])) << "not freed when the dispatch ended";
  EXPECT_FALSE(Sim::IsLiveBlock(Handles[1])) << "not freed when the dispatch ended";
  EXPECT_EQ(ListLength(), 2u);

  gHeard.clear();
  SubmitScanCode(0x1E);
  EXPECT_EQ(HeardListeners(), (std::vector<int>{2, 3}));
}

TEST_F(KeyNotify, AFunctionUnregisteringTheLastAndEveryOtherEntry) {
  VOID *Handles[3];
  Handles[0] = Register(KeyOf(0, u'a', 0, 0), Listener<0>);
  Handles[1] = Register(KeyOf(0, u'a', 0, 0), Listener<1>);
  Handles[2] = Register(KeyOf(0, u'a', 0, 0), Listener<2>);
  gOnCall[1] = [&] {
    for (VOID *Handle : {Handles[2], Handles[0], Handles[1]}) {
      EXPECT_EQ(Unregister(Handle), EFI_SUCCESS);
    }
  };
  SubmitScanCode(0x1E);
  EXPECT_EQ(HeardListeners(), (std::vector<int>{0, 1}));
  EXPECT_EQ(mKeyNotifyFirst, nullptr);
  EXPECT_EQ(mKeyNotifyLast, nullptr);
  for (VOID *Handle : Handles) {
    EXPECT_FALSE(Sim::IsLiveBlock(Handle));
  }
}

// A function that reads a key releases the modifiers, whose break codes run
// a dispatch inside the dispatch; an entry unregistered meanwhile is freed
// only when the outer dispatch ends.
TEST_F(KeyNotify, AnEntryUnregisteredInANestedDispatchWaitsForTheOuterOne) {
  VOID *A = Register(KeyOf(0, 0, 0, 0), Listener<0>);
  VOID *B = Register(KeyOf(0, 0, 0, 0), Listener<1>);
  Register(KeyOf(0, 0, 0, 0), Listener<2>);
  Submit({0x1E, 0x1D, 0x2A});
  gHeard.clear();
  bool FreedBeforeTheOuterEnded = false;
  gOnCall[0] = [&] {
    gOnCall[0] = nullptr;
    // Nested: Ctrl is still down after the Shift break, so it is announced.
    gOnCall[2] = [&] {
      gOnCall[2] = nullptr;
      EXPECT_EQ(mKeyNotifyDispatchDepth, 2u);
      EXPECT_EQ(Unregister(B), EFI_SUCCESS);
    };
    EFI_INPUT_KEY Older;
    EXPECT_EQ(TextIn->ReadKeyStroke(TextIn, &Older), EFI_SUCCESS);
    FreedBeforeTheOuterEnded = !Sim::IsLiveBlock(B);
  };
  // Ring: 'a'. The read inside releases Shift, then Ctrl.
  SubmitScanCode(0x3B);
  EXPECT_FALSE(FreedBeforeTheOuterEnded);
  EXPECT_FALSE(Sim::IsLiveBlock(B));
  // Outer F1: A; nested Shift break (Ctrl left): A, B, C; the Ctrl break is
  // not announced; outer goes on: B skipped, C.
  EXPECT_EQ(HeardListeners(), (std::vector<int>{0, 0, 1, 2, 2}));
  EXPECT_EQ(ListLength(), 2u);
  EXPECT_EQ(mKeyNotifyFirst, A);
}

// ---------------------------------------------------------------------------
// The list across installations
// ---------------------------------------------------------------------------

TEST_F(KeyNotify, RegistrationsSurviveAnUninstallAndTheNextInstallationDropsThem) {
  VOID *Handle = Register(KeyOf(SCAN_ESC, 0, 0, 0), Listener<0>);
  ASSERT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
  SubmitScanCode(0x01);
  EXPECT_EQ(gHeard.size(), 1u) << "the registration did not survive the uninstall";

  ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);
  EXPECT_EQ(mKeyNotifyFirst, nullptr);
  EXPECT_EQ(mKeyNotifyLast, nullptr);
  SubmitScanCode(0x01);
  EXPECT_EQ(gHeard.size(), 1u) << "a dropped registration was called";
  EXPECT_EQ(Unregister(Handle), EFI_INVALID_PARAMETER);
}

TEST_F(KeyNotify, AFailedInstallationDropsTheRegistrationsToo) {
  ASSERT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
  struct Fault {
    const char *Service;
    EFI_STATUS Status;
  };
  // Whether a failed event creation or ring allocation fails the whole
  // installation is not what is tested here.
  const Fault Faults[] = {
      {"InstallMultipleProtocolInterfaces", EFI_OUT_OF_RESOURCES},
      {"CreateEvent", EFI_SUCCESS},
      {"AllocatePool", EFI_SUCCESS},
  };
  for (const Fault &F : Faults) {
    SCOPED_TRACE(F.Service);
    VOID *Handle = nullptr;
    EFI_KEY_DATA Key = KeyOf(SCAN_ESC, 0, 0, 0);
    ASSERT_EQ(VirtualConInRegisterKeyNotify(&mVirtualConIn.TextInEx, &Key, Listener<0>, &Handle), EFI_SUCCESS);
    Sim::FailNthCall(F.Service, 1, EFI_OUT_OF_RESOURCES);
    EFI_STATUS Status = InstallVirtualConIn(Private);
    Sim::ClearFaults();
    if (F.Status != EFI_SUCCESS) {
      EXPECT_EQ(Status, F.Status);
      EXPECT_EQ(mVirtualConIn.ConInHandle, nullptr);
    }
    if (mVirtualConIn.ConInHandle != nullptr) {
      ASSERT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
    }
    EXPECT_EQ(mKeyNotifyFirst, nullptr);
    EXPECT_EQ(mKeyNotifyLast, nullptr);
    gHeard.clear();
    SubmitScanCode(0x01);
    EXPECT_TRUE(gHeard.empty()) << "a dropped registration was called";
  }
}

// ---------------------------------------------------------------------------
// Changes that a timer interrupts
// ---------------------------------------------------------------------------

// A timer typing a key that comes due while the list changes, or while
// SetState changes the locks, runs only after the change is done.
TEST_F(KeyNotify, ATimerDueDuringAChangeRunsAfterIt) {
  static UINT8 sTimerCode;
  EFI_EVENT Timer = Sim::CreateEvent(
      EVT_NOTIFY_SIGNAL, TPL_NOTIFY, [](EFI_EVENT, VOID *) { SubmitScanCode(sTimerCode); }, nullptr);
  bool Inside = false;
  // Signals the timer just after the change under test raised the TPL.
  auto DuringTheChange = [&](const std::function<void()> &Change) {
    BootServicesSpy Spy;
    Spy.After("RaiseTPL", [&] {
      if (!Inside) {
        return false;
      }
      Sim::SignalEvent(Timer);
      return true;
    });
    Inside = true;
    Change();
    Inside = false;
    EXPECT_EQ(Spy.PendingActions(), 0u) << "the change did not raise the TPL";
  };

  sTimerCode = 0x3B;
  VOID *First = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<0>);
  VOID *Second = nullptr;
  DuringTheChange([&] { Second = Register(KeyOf(SCAN_F1, 0, 0, 0), Listener<1>); });
  EXPECT_EQ(HeardListeners(), (std::vector<int>{0, 1})) << "the timer's key came before the link";

  gHeard.clear();
  DuringTheChange([&] { EXPECT_EQ(Unregister(First), EFI_SUCCESS); });
  EXPECT_EQ(HeardListeners(), (std::vector<int>{1})) << "the timer's key came before the unlink";
  EXPECT_EQ(mKeyNotifyFirst, Second);

  // CapsLock from the timer after SetState switched it on: off at the end.
  sTimerCode = 0x3A;
  SetLocks(TV);
  EFI_KEY_TOGGLE_STATE Request = TV | CAPS;
  DuringTheChange([&] { EXPECT_EQ(TextInEx->SetState(TextInEx, &Request), EFI_SUCCESS); });
  EXPECT_EQ(LiveToggle(), TV) << "the timer's CapsLock came between the read and the write of the locks";
  ASSERT_EQ(Pending().size(), 3u);
  EXPECT_EQ(Pending()[2].RawScanCode, 0x3A);
  EXPECT_EQ(Pending()[2].KeyData.KeyState.KeyToggleState, TV);
}

}  // namespace
