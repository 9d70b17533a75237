// Fixtures and small helpers shared by the console-input tests.
#pragma once

#include "DriverHarness.h"
#include "SimConsoleReader.h"
#include "conin/VirtualConIn.h"

#include <memory>
#include <vector>

// The driver loaded; the console input not yet installed.
class ConInTest : public DriverTest {
 protected:
  // Submits each byte through the key path.
  static void Submit(std::initializer_list<UINT8> Codes);
  // The records waiting in the ring, oldest first, as they are stored.
  static std::vector<VIRTUAL_KEY_RECORD> Pending();
  static UINT32 LiveShift() { return mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState; }
  static UINT8 LiveToggle() { return mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState; }
  // The three wait events in interface order.
  static std::vector<EFI_EVENT> WaitEvents();
  // The six events in creation order.
  static std::vector<EFI_EVENT> ConInEvents();
};

// The console input installed, with a console reader bound to it.
class InstalledConInTest : public ConInTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<Sim::ConsoleReader> Reader;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn = nullptr;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *TextInEx = nullptr;
  KEY_RECORD_PROTOCOL *KeyRecord = nullptr;
};

// A record with the given key, as the tests compare them.
VIRTUAL_KEY_RECORD MakeRecord(UINT16 ScanCode, CHAR16 UnicodeChar, UINT32 ShiftState, UINT8 ToggleState, UINT32 EfiKey,
                              UINT8 RawScanCode, UINT8 ReadMarks);
// Readable form for failure messages.
std::string RecordText(const VIRTUAL_KEY_RECORD &Record);
bool SameRecord(const VIRTUAL_KEY_RECORD &A, const VIRTUAL_KEY_RECORD &B);

#define EXPECT_RECORD(Expected, Actual)     \
  EXPECT_TRUE(SameRecord(Expected, Actual)) \
      << "expected " << RecordText(Expected) << "\n     got " << RecordText(Actual)
