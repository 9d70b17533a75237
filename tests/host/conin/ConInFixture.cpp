// The console-input fixtures.
#include "ConInFixture.h"

#include <cstdio>
#include <cstring>

void ConInTest::Submit(std::initializer_list<UINT8> Codes) {
  for (UINT8 Code : Codes) {
    SubmitScanCode(Code);
  }
}

std::vector<VIRTUAL_KEY_RECORD> ConInTest::Pending() {
  std::vector<VIRTUAL_KEY_RECORD> Records;
  for (VIRTUAL_KEY_RECORD *Slot = mVirtualConIn.RingHead; Slot != mVirtualConIn.RingTail;) {
    Records.push_back(*Slot);
    Slot = Slot + 1 == mVirtualConIn.RingEnd ? mVirtualConIn.RingStart : Slot + 1;
  }
  return Records;
}

std::vector<EFI_EVENT> ConInTest::WaitEvents() {
  return {mVirtualConIn.TextIn.WaitForKey, mVirtualConIn.TextInEx.WaitForKeyEx,
          mVirtualConIn.KeyRecord.WaitForKeyRecord};
}

std::vector<EFI_EVENT> ConInTest::ConInEvents() {
  return {
      mVirtualConIn.TextIn.WaitForKey, mVirtualConIn.TextInEx.WaitForKeyEx, mVirtualConIn.KeyRecord.WaitForKeyRecord,
      mVirtualConIn.ShiftReleaseTimer, mVirtualConIn.AltReleaseTimer,       mVirtualConIn.CtrlReleaseTimer};
}

void InstalledConInTest::SetUp() {
  ConInTest::SetUp();
  if (HasFatalFailure()) {
    return;
  }
  Reader = std::make_unique<Sim::ConsoleReader>();
  ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);
  ASSERT_TRUE(Reader->Bound()) << "the console reader did not bind to the console input";
  TextIn = Reader->TextIn();
  TextInEx = Reader->TextInEx();
  KeyRecord = Reader->KeyRecord();
  ASSERT_NE(KeyRecord, nullptr);
}

void InstalledConInTest::TearDown() {
  ConInTest::TearDown();
  Reader.reset();
}

VIRTUAL_KEY_RECORD MakeRecord(UINT16 ScanCode, CHAR16 UnicodeChar, UINT32 ShiftState, UINT8 ToggleState, UINT32 EfiKey,
                              UINT8 RawScanCode, UINT8 ReadMarks) {
  VIRTUAL_KEY_RECORD Record;
  std::memset(&Record, 0, sizeof(Record));
  Record.KeyData.Key.ScanCode = ScanCode;
  Record.KeyData.Key.UnicodeChar = UnicodeChar;
  Record.KeyData.KeyState.KeyShiftState = ShiftState;
  Record.KeyData.KeyState.KeyToggleState = ToggleState;
  Record.EfiKey = EfiKey;
  Record.ReadMarkA = ReadMarks;
  Record.RawScanCode = RawScanCode;
  Record.ReadMarkB = ReadMarks;
  return Record;
}

std::string RecordText(const VIRTUAL_KEY_RECORD &Record) {
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(&Record);
  std::string Text;
  char Hex[4];
  for (size_t Index = 0; Index < sizeof(Record); Index++) {
    std::snprintf(Hex, sizeof(Hex), "%02X", Bytes[Index]);
    Text += Hex;
    Text += (Index == 1 || Index == 3 || Index == 7 || Index == 11 || Index == 15) ? " | " : " ";
  }
  return Text;
}

bool SameRecord(const VIRTUAL_KEY_RECORD &A, const VIRTUAL_KEY_RECORD &B) {
  return std::memcmp(&A, &B, sizeof(A)) == 0;
}
