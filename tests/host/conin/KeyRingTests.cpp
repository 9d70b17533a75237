// The key ring and the three reads: order, the full ring, empty-ring
// results, partial keystrokes, wait events, resets, the key-read hook, the
// missing ring, and submissions that a read or a timer interrupts.
#include "BootServicesSpy.h"
#include "ConInFixture.h"
#include "SimKeyReadHook.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr UINT32 S0 = EFI_SHIFT_STATE_VALID;
constexpr UINT32 SS = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED;
constexpr UINT32 SC = EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED;
constexpr UINT8 T0 = EFI_TOGGLE_STATE_VALID;

// Fifteen letters and their characters, then fifteen more.
const UINT8 kFirstKeys[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22};
const char kFirstChars[] = "qwertyuiopasdfg";
const UINT8 kSecondKeys[] = {0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x02, 0x03, 0x04, 0x05};
const char kSecondChars[] = "hjklzxcvbnm1234";

bool IsKeyReadHookLookup(const Sim::CallRecord &Call) {
  return Call.Service == "LocateProtocol" && CompareGuid(&Call.Guid, &gKeyReadHookProtocolGuid);
}

unsigned HookLookups() {
  unsigned Count = 0;
  for (const Sim::CallRecord &Call : Sim::Calls()) {
    Count += IsKeyReadHookLookup(Call) ? 1 : 0;
  }
  return Count;
}

class KeyRing : public InstalledConInTest {
 protected:
  // Reads the oldest record through KEY_RECORD_PROTOCOL.
  EFI_STATUS ReadRecord(VIRTUAL_KEY_RECORD *Record) { return KeyRecord->ReadKeyRecord(KeyRecord, Record); }

  // Reads records until the ring is empty; their characters in order.
  std::string ReadAllChars() {
    std::string Chars;
    EFI_KEY_DATA Key;
    while (TextInEx->ReadKeyStrokeEx(TextInEx, &Key) == EFI_SUCCESS && Chars.size() < 32) {
      Chars += (char)Key.Key.UnicodeChar;
    }
    return Chars;
  }

  // The record as queued, the way a read hands it out.
  static VIRTUAL_KEY_RECORD AsRead(VIRTUAL_KEY_RECORD Record) {
    Record.ReadMarkA = 1;
    Record.ReadMarkB = 1;
    return Record;
  }
};

TEST_F(KeyRing, RecordsComeOutInOrderAcrossTheWrap) {
  for (UINT8 Code : kFirstKeys) {
    SubmitScanCode(Code);
  }
  std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
  ASSERT_EQ(Queued.size(), 15u);
  for (const VIRTUAL_KEY_RECORD &Expected : Queued) {
    VIRTUAL_KEY_RECORD Record;
    ASSERT_EQ(ReadRecord(&Record), EFI_SUCCESS);
    EXPECT_RECORD(AsRead(Expected), Record);
  }
  EXPECT_EQ((char)Queued[0].KeyData.Key.UnicodeChar, 'q');
  EXPECT_EQ((char)Queued[14].KeyData.Key.UnicodeChar, 'g');

  // The head stands on the last slot now: the next 15 records wrap.
  ASSERT_EQ(mVirtualConIn.RingHead, mVirtualConIn.RingStart + 15);
  for (UINT8 Code : kSecondKeys) {
    SubmitScanCode(Code);
  }
  EXPECT_LT(mVirtualConIn.RingTail, mVirtualConIn.RingHead) << "the records did not wrap";
  EXPECT_EQ(ReadAllChars(), kSecondChars);
}

TEST_F(KeyRing, TheSixteenthKeyIsDropped) {
  for (UINT8 Code : kFirstKeys) {
    SubmitScanCode(Code);
  }
  SubmitScanCode(0x2C);  // z: no free slot
  EXPECT_EQ(Pending().size(), 15u);
  EXPECT_EQ(ReadAllChars(), kFirstChars);

  // A read frees a slot for the next key.
  for (UINT8 Code : kFirstKeys) {
    SubmitScanCode(Code);
  }
  EFI_INPUT_KEY Key;
  ASSERT_EQ(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS);
  SubmitScanCode(0x2C);
  SubmitScanCode(0x2D);
  EXPECT_EQ(ReadAllChars(), std::string(kFirstChars + 1) + "z");
  Sim::CheckPoolGuards();
}

// What each read does with an empty ring and no modifier down, and with a
// NULL buffer.
TEST_F(KeyRing, EmptyRingAndNullBufferResults) {
  struct Read {
    const char *Name;
    size_t Zeroed;  // bytes the read zeroes; 0: the buffer stays as it was
    std::function<EFI_STATUS(VOID *)> Call;
  };
  const Read Reads[] = {
      {"ReadKeyStroke", 0, [this](VOID *B) { return TextIn->ReadKeyStroke(TextIn, (EFI_INPUT_KEY *)B); }},
      {"ReadKeyStrokeEx", 12, [this](VOID *B) { return TextInEx->ReadKeyStrokeEx(TextInEx, (EFI_KEY_DATA *)B); }},
      {"ReadKeyRecord", 20, [this](VOID *B) { return KeyRecord->ReadKeyRecord(KeyRecord, (VIRTUAL_KEY_RECORD *)B); }},
  };
  for (const Read &R : Reads) {
    SCOPED_TRACE(R.Name);
    UINT8 Buffer[24];
    std::memset(Buffer, 0x5A, sizeof(Buffer));
    EXPECT_EQ(R.Call(Buffer), EFI_NOT_READY);
    for (size_t Index = 0; Index < sizeof(Buffer); Index++) {
      EXPECT_EQ(Buffer[Index], Index < R.Zeroed ? 0x00 : 0x5A) << "byte " << Index;
    }

    SubmitScanCode(0x1E);
    EXPECT_EQ(R.Call(nullptr), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Pending().size(), 1u) << "a read with a NULL buffer took a record";
    TextIn->Reset(TextIn, FALSE);
  }
}

TEST_F(KeyRing, ReadsReportAPartialKeystrokeWhileAModifierIsDown) {
  SubmitScanCode(0x2A);
  for (int Pass = 0; Pass < 2; Pass++) {
    SCOPED_TRACE(Pass);
    EFI_KEY_DATA Key;
    std::memset(&Key, 0x5A, sizeof(Key));
    ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
    VIRTUAL_KEY_RECORD Expected = MakeRecord(0, 0, SS, T0 | EFI_KEY_STATE_EXPOSED, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&Key, &Expected.KeyData, sizeof(Key)), 0);

    VIRTUAL_KEY_RECORD Record;
    std::memset(&Record, 0x5A, sizeof(Record));
    ASSERT_EQ(ReadRecord(&Record), EFI_SUCCESS);
    EXPECT_RECORD(Expected, Record);
  }
  EFI_INPUT_KEY Plain = {0x5A5A, 0x5A5A};
  EXPECT_EQ(TextIn->ReadKeyStroke(TextIn, &Plain), EFI_NOT_READY);
  EXPECT_EQ(Plain.ScanCode, 0x5A5A);
  for (EFI_EVENT Event : WaitEvents()) {
    EXPECT_EQ(gBS->CheckEvent(Event), EFI_NOT_READY) << "a partial keystroke signalled a wait event";
  }
  EXPECT_EQ(LiveShift(), SS) << "a partial keystroke releases nothing";

  // Bytes without a key keep it; the release ends it.
  SubmitScanCode(0x59);
  EFI_KEY_DATA Key;
  EXPECT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  SubmitScanCode(0xAA);
  EXPECT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_NOT_READY);

  // Ctrl and Alt with CapsLock on.
  Submit({0x3A, 0x1D, 0x38});
  TextIn->Reset(TextIn, FALSE);
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.KeyState.KeyShiftState, SC | EFI_RIGHT_ALT_PRESSED);
  EXPECT_EQ(Key.KeyState.KeyToggleState, T0 | EFI_CAPS_LOCK_ACTIVE | EFI_KEY_STATE_EXPOSED);
  EXPECT_EQ(LiveToggle(), T0 | EFI_CAPS_LOCK_ACTIVE) << "the live state never holds EFI_KEY_STATE_EXPOSED";
}

// The last key, a character or a scan code, stays in the current record
// after a reset: the latched Shift is then no partial keystroke.
TEST_F(KeyRing, AKeyDiscardedByAResetHidesTheLatchedShift) {
  for (UINT8 Code : {(UINT8)0x1E, (UINT8)0x3B}) {
    SCOPED_TRACE(Code == 0x1E ? "a" : "F1");
    Submit({0x2A, Code});
    TextInEx->Reset(TextInEx, FALSE);
    EFI_KEY_DATA Key;
    EXPECT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_NOT_READY);
    VIRTUAL_KEY_RECORD Record;
    EXPECT_EQ(ReadRecord(&Record), EFI_NOT_READY);
    EXPECT_EQ(LiveShift(), SS);
    Submit({0xAA});
  }
}

TEST_F(KeyRing, ReadsReleaseModifiersAndCharactersDropTheirShift) {
  EFI_KEY_DATA Key;
  // A character carries its Shift.
  Submit({0x2A, 0x1E});
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, u'A');
  EXPECT_EQ(Key.KeyState.KeyShiftState, S0);
  EXPECT_EQ(LiveShift(), S0) << "the read did not release Shift";

  // Ctrl stays in the record.
  Submit({0x1D, 0x2E});
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, u'c');
  EXPECT_EQ(Key.KeyState.KeyShiftState, SC);
  EXPECT_EQ(LiveShift(), S0);

  // A key without a character keeps its Shift.
  Submit({0x2A, 0x3B});
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.ScanCode, SCAN_F1);
  EXPECT_EQ(Key.KeyState.KeyShiftState, SS);

  // A modifier latched after the record was queued is released too, all of
  // them in one read.
  Submit({0x1E, 0x2A, 0x1D, 0x38});
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.KeyState.KeyShiftState, S0);
  EXPECT_EQ(LiveShift(), S0);
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, 0xB8) << "Alt is released last";

  // The CapsLock record is an empty key, read with success.
  SubmitScanCode(0x3A);
  EFI_INPUT_KEY Plain = {0x5A5A, 0x5A5A};
  EXPECT_EQ(TextIn->ReadKeyStroke(TextIn, &Plain), EFI_SUCCESS);
  EXPECT_EQ(Plain.ScanCode, 0);
  EXPECT_EQ(Plain.UnicodeChar, 0);
}

TEST_F(KeyRing, WaitEventsAreSignalledWhileAKeyWaits) {
  const std::vector<EFI_EVENT> Events = WaitEvents();
  for (EFI_EVENT Event : Events) {
    EXPECT_EQ(gBS->CheckEvent(Event), EFI_NOT_READY);
  }
  SubmitScanCode(0x1E);
  for (int Pass = 0; Pass < 2; Pass++) {
    for (size_t Index = 0; Index < Events.size(); Index++) {
      EXPECT_EQ(gBS->CheckEvent(Events[Index]), EFI_SUCCESS) << "wait event " << Index << ", pass " << Pass;
    }
  }
  UINTN Index = 99;
  EFI_EVENT Record = mVirtualConIn.KeyRecord.WaitForKeyRecord;
  EXPECT_EQ(gBS->WaitForEvent(1, &Record, &Index), EFI_SUCCESS);
  EXPECT_EQ(Index, 0u);
  EXPECT_EQ(Pending().size(), 1u) << "waiting took the key";

  EFI_INPUT_KEY Key;
  ASSERT_EQ(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS);
  for (EFI_EVENT Event : Events) {
    EXPECT_EQ(gBS->CheckEvent(Event), EFI_NOT_READY);
  }
}

TEST_F(KeyRing, EachResetDiscardsTheQueueAndNothingElse) {
  struct Reset {
    const char *Name;
    std::function<EFI_STATUS()> Call;
  };
  const Reset Resets[] = {
      {"TextIn", [this] { return TextIn->Reset(TextIn, TRUE); }},
      {"TextInEx", [this] { return TextInEx->Reset(TextInEx, FALSE); }},
      {"KeyRecord", [this] { return KeyRecord->Reset(KeyRecord, TRUE); }},
  };
  SubmitScanCode(0x3A);
  for (const Reset &R : Resets) {
    SCOPED_TRACE(R.Name);
    Submit({0x1E, 0x1F, 0x2A, 0x20});
    EXPECT_EQ(R.Call(), EFI_SUCCESS);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(mVirtualConIn.RingHead, mVirtualConIn.RingStart);
    EXPECT_EQ(mVirtualConIn.RingTail, mVirtualConIn.RingStart);
    const UINT8 *Ring = reinterpret_cast<const UINT8 *>(mVirtualConIn.RingStart);
    EXPECT_EQ(std::count(Ring, Ring + KEY_RING_BYTES, 0), (long)KEY_RING_BYTES) << "the ring is not zeroed";
    EXPECT_EQ(LiveShift(), SS);
    EXPECT_EQ(LiveToggle(), T0 | EFI_CAPS_LOCK_ACTIVE);

    // The latched Shift still shows once the typed key is gone.
    SubmitScanCode(0x59);
    EFI_KEY_DATA Key;
    EXPECT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
    SubmitScanCode(0xAA);
  }
}

// A key queued by a timer during a reset is discarded with the rest or
// comes out whole, never as a record of zeros.
TEST_F(KeyRing, AKeyFromATimerDuringAResetComesOutWhole) {
  EFI_EVENT Timer = Sim::CreateEvent(
      EVT_NOTIFY_SIGNAL, TPL_NOTIFY, [](EFI_EVENT, VOID *) { SubmitScanCode(0x1E); }, nullptr);
  Submit({0x10, 0x11});
  {
    BootServicesSpy Spy;
    Spy.Before("SetMem", [Timer] {
      Sim::SignalEvent(Timer);
      return true;
    });
    EXPECT_EQ(TextIn->Reset(TextIn, FALSE), EFI_SUCCESS);
    EXPECT_EQ(Spy.PendingActions(), 0u);
  }
  std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
  for (const VIRTUAL_KEY_RECORD &Record : Queued) {
    EXPECT_EQ(Record.RawScanCode, 0x1E) << RecordText(Record);
    EXPECT_EQ(Record.KeyData.Key.UnicodeChar, u'a') << RecordText(Record);
  }
  EXPECT_LE(Queued.size(), 1u);
}

TEST_F(KeyRing, TheHookSeesEachRecordReadAndMayChangeIt) {
  Sim::KeyReadHook Hook;
  Hook.Install();
  Submit({0x2A, 0x1E});
  VIRTUAL_KEY_RECORD Queued = Pending().at(0);
  EFI_KEY_DATA Key;
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  ASSERT_EQ(Hook.Seen().size(), 1u);
  EXPECT_RECORD(AsRead(Queued), Hook.Seen()[0]);
  EXPECT_EQ(Hook.Seen()[0].KeyData.KeyState.KeyShiftState, SS) << "the hook sees the Shift bits";
  EXPECT_EQ(Hook.WrongThisCount(), 0u);

  // A character removed by the hook keeps the Shift bits.
  Hook.SetChange([](VIRTUAL_KEY_RECORD *Record) { Record->KeyData.Key.UnicodeChar = 0; });
  Submit({0x2A, 0x1E});
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, 0);
  EXPECT_EQ(Key.KeyState.KeyShiftState, SS);

  // A character put in by the hook drops them, both Shift bits.
  Hook.SetChange([](VIRTUAL_KEY_RECORD *Record) {
    Record->KeyData.Key.UnicodeChar = u'z';
    Record->KeyData.KeyState.KeyShiftState |= EFI_RIGHT_SHIFT_PRESSED;
  });
  Submit({0x2A, 0x3B});
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, u'z');
  EXPECT_EQ(Key.Key.ScanCode, SCAN_F1);
  EXPECT_EQ(Key.KeyState.KeyShiftState, S0);

  // Bytes 12 to 19 reach only ReadKeyRecord.
  Hook.SetChange([](VIRTUAL_KEY_RECORD *Record) {
    Record->EfiKey = 0x12345678;
    Record->RawScanCode = 0x99;
    Record->ReadMarkB = 7;
  });
  Submit({0x1E, 0x1E});
  EFI_KEY_DATA Wide[2];
  std::memset(Wide, 0x5A, sizeof(Wide));
  ASSERT_EQ(TextInEx->ReadKeyStrokeEx(TextInEx, &Wide[0]), EFI_SUCCESS);
  EXPECT_EQ(Wide[0].Key.UnicodeChar, u'a');
  EXPECT_EQ(reinterpret_cast<UINT8 *>(Wide)[12], 0x5A) << "ReadKeyStrokeEx wrote past its 12 bytes";
  VIRTUAL_KEY_RECORD Record;
  ASSERT_EQ(ReadRecord(&Record), EFI_SUCCESS);
  EXPECT_EQ(Record.EfiKey, 0x12345678u);
  EXPECT_EQ(Record.RawScanCode, 0x99);
  EXPECT_EQ(Record.ReadMarkA, 1);
  EXPECT_EQ(Record.ReadMarkB, 7);

  // An empty ring shows the hook nothing.
  const size_t SeenBefore = Hook.Seen().size();
  EXPECT_EQ(ReadRecord(&Record), EFI_NOT_READY);
  EXPECT_EQ(Hook.Seen().size(), SeenBefore);
}

TEST_F(KeyRing, TheHookIsLookedUpUntilFoundAndThenKept) {
  Sim::KeyReadHook Hook;
  EFI_INPUT_KEY Key;
  Submit({0x1E, 0x1F, 0x20, 0x21});
  Sim::ClearCalls();
  ASSERT_EQ(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS);
  ASSERT_EQ(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS);
  EXPECT_EQ(HookLookups(), 2u) << "each read without the hook looks for it";

  Hook.Install();
  ASSERT_EQ(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS);
  EXPECT_EQ(Hook.Seen().size(), 1u);
  Hook.Uninstall();
  ASSERT_EQ(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS);
  EXPECT_EQ(HookLookups(), 3u) << "a hook once found is not looked up again";
  EXPECT_EQ(Hook.Seen().size(), 2u) << "the hook found is kept";
  EXPECT_EQ(Key.UnicodeChar, u'f');
}

// A console reader readies the device inside the driver's ConnectController.
TEST_F(KeyRing, ReadsAndResetFromTheReadersStartFindAnEmptyRing) {
  ASSERT_EQ(Reader->Starts().size(), 1u);
  const Sim::ConsoleReader::StartRecord &Start = Reader->Starts()[0];
  EXPECT_EQ(Start.Controller, mVirtualConIn.ConInHandle);
  EXPECT_EQ(Start.ResetStatus, EFI_SUCCESS);
  EXPECT_EQ(Start.CheckEventStatus, EFI_NOT_READY);
  EXPECT_EQ(Start.ReadKeyStrokeExStatus, EFI_NOT_READY);
  EFI_KEY_DATA Zero;
  std::memset(&Zero, 0, sizeof(Zero));
  EXPECT_EQ(std::memcmp(&Start.KeyData, &Zero, sizeof(Zero)), 0);
  Sim::CheckPoolGuards();

  // Keys reach the bound reader.
  SubmitScanCode(0x1E);
  EFI_INPUT_KEY Key;
  ASSERT_EQ(Reader->TextIn()->ReadKeyStroke(Reader->TextIn(), &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'a');
}

// The key queued is the key translated, also when something that runs
// between translation and queueing reads a key (and so releases the Shift,
// which rewrites the current record).
TEST_F(KeyRing, AReadDuringASubmissionLeavesTheQueuedKeyWhole) {
  Submit({0x2D, 0x2A});
  EFI_INPUT_KEY ReadInside = {0, 0};
  EFI_STATUS ReadStatus = EFI_ABORTED;
  {
    BootServicesSpy Spy;
    // Where the key notifications run: the byte is translated, the record
    // not yet queued.
    Spy.Before("RaiseTPL", [&] {
      if (mVirtualConIn.CurrentKey.RawScanCode != 0x1E) {
        return false;
      }
      ReadStatus = TextIn->ReadKeyStroke(TextIn, &ReadInside);
      return true;
    });
    SubmitScanCode(0x1E);
    EXPECT_EQ(Spy.PendingActions(), 0u);
  }
  ASSERT_EQ(ReadStatus, EFI_SUCCESS);
  EXPECT_EQ(ReadInside.UnicodeChar, u'x');
  EXPECT_EQ(LiveShift(), S0) << "the nested break code did not clear the Shift";
  std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
  ASSERT_EQ(Queued.size(), 1u);
  EXPECT_RECORD(MakeRecord(0, u'A', SS, T0, EfiKeyC1, 0x1E, 0), Queued[0]);
}

// A timer that comes due during a submission made below TPL_NOTIFY waits
// until the submission is done.
TEST_F(KeyRing, ASubmissionIsNotInterleavedWithATimersSubmission) {
  EFI_EVENT Timer = Sim::CreateEvent(
      EVT_NOTIFY_SIGNAL, TPL_NOTIFY, [](EFI_EVENT, VOID *) { SubmitScanCode(0x30); }, nullptr);
  EFI_TPL Old = Sim::RaiseTpl(TPL_CALLBACK);
  {
    BootServicesSpy Spy;
    Spy.Before("CopyMem", [Timer] {
      Sim::SignalEvent(Timer);
      return true;
    });
    SubmitScanCode(0x1E);
    EXPECT_EQ(Spy.PendingActions(), 0u);
  }
  Sim::RestoreTpl(Old);
  std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
  ASSERT_EQ(Queued.size(), 2u);
  EXPECT_RECORD(MakeRecord(0, u'a', S0, T0, EfiKeyC1, 0x1E, 0), Queued[0]);
  EXPECT_RECORD(MakeRecord(0, u'b', S0, T0, EfiKeyB5, 0x30, 0), Queued[1]);
}

// Before the first installation there is no ring: it is empty and accepts
// nothing.
class NoKeyRing : public ConInTest {};

TEST_F(NoKeyRing, ReadsResetsAndKeysWithoutARing) {
  ASSERT_EQ(mVirtualConIn.RingStart, nullptr);
  const size_t Blocks = Sim::LiveBlockCount();
  Submit({0x1E, 0x01, 0x3A});
  EXPECT_EQ(mVirtualConIn.RingHead, nullptr);
  EXPECT_EQ(mVirtualConIn.RingTail, nullptr);
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);

  EXPECT_EQ(VirtualConInReset(&mVirtualConIn.TextIn, FALSE), EFI_SUCCESS);
  EXPECT_EQ(VirtualConInResetEx(&mVirtualConIn.TextInEx, TRUE), EFI_SUCCESS);
  EFI_INPUT_KEY Key = {0x5A5A, 0x5A5A};
  EXPECT_EQ(VirtualConInReadKeyStroke(&mVirtualConIn.TextIn, &Key), EFI_NOT_READY);
  EXPECT_EQ(Key.ScanCode, 0x5A5A);
  EFI_KEY_DATA KeyData;
  std::memset(&KeyData, 0x5A, sizeof(KeyData));
  EXPECT_EQ(VirtualConInReadKeyStrokeEx(&mVirtualConIn.TextInEx, &KeyData), EFI_NOT_READY);
  EXPECT_EQ(KeyData.Key.UnicodeChar, 0);
  VIRTUAL_KEY_RECORD Record;
  std::memset(&Record, 0x5A, sizeof(Record));
  EXPECT_EQ(VirtualConInReadKeyRecord(&mVirtualConIn.KeyRecord, &Record), EFI_NOT_READY);
  EXPECT_EQ(Record.RawScanCode, 0);

  EFI_EVENT Wait = Sim::CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, VirtualConInWaitForKey, &mVirtualConIn);
  EXPECT_EQ(gBS->CheckEvent(Wait), EFI_NOT_READY);
  Sim::CloseEvent(Wait);
}

// After an uninstall, keys (the Esc signal does not depend on
// initialization) are translated but write nothing to the freed ring.
TEST_F(KeyRing, KeysAfterAnUninstallLeaveTheFreedRingAlone) {
  const UINT8 *Ring = reinterpret_cast<const UINT8 *>(mVirtualConIn.RingStart);
  SubmitScanCode(0x1E);
  {
    // A timer's key that lands just as the ring is freed.
    BootServicesSpy Spy;
    Spy.After("FreePool", [] {
      SubmitScanCode(0x1F);
      return true;
    });
    ASSERT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
    EXPECT_EQ(Spy.PendingActions(), 0u);
  }
  ASSERT_FALSE(Sim::IsLiveBlock(Ring));
  EXPECT_EQ(std::count(Ring, Ring + KEY_RING_BYTES, Sim::kFreedFillByte), (long)KEY_RING_BYTES)
      << "a key was written to the ring as it was freed";
  Submit({0x01, 0x2A, 0x1F});
  EXPECT_EQ(mVirtualConIn.CurrentKey.KeyData.Key.UnicodeChar, u'S') << "keys are still translated";
  EXPECT_EQ(std::count(Ring, Ring + KEY_RING_BYTES, Sim::kFreedFillByte), (long)KEY_RING_BYTES)
      << "a key was written to the freed ring";
  EFI_INPUT_KEY Key;
  EXPECT_EQ(VirtualConInReadKeyStroke(&mVirtualConIn.TextIn, &Key), EFI_NOT_READY);
  EXPECT_EQ(VirtualConInReset(&mVirtualConIn.TextIn, FALSE), EFI_SUCCESS);
  EXPECT_EQ(std::count(Ring, Ring + KEY_RING_BYTES, Sim::kFreedFillByte), (long)KEY_RING_BYTES);
}

}  // namespace
