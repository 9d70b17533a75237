// Scan-code translation: one table of bytes with the live state they meet,
// and what each leaves in the ring and in the live state.
#include "ConInFixture.h"

#include <cstring>

namespace {

constexpr UINT32 S0 = EFI_SHIFT_STATE_VALID;
constexpr UINT32 SS = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED;
constexpr UINT32 SC = EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED;
constexpr UINT32 SA = EFI_SHIFT_STATE_VALID | EFI_RIGHT_ALT_PRESSED;
constexpr UINT32 SCA = SC | SA;
constexpr UINT32 SALL = SS | SC | SA;
constexpr UINT8 T0 = EFI_TOGGLE_STATE_VALID;
constexpr UINT8 TC = EFI_TOGGLE_STATE_VALID | EFI_CAPS_LOCK_ACTIVE;

// The live state a byte meets, made by the bytes submitted before it.
enum class Before { Plain, Shift, Caps, CapsShift, Ctrl, Alt, CtrlAlt, All };

std::vector<UINT8> BytesFor(Before State) {
  switch (State) {
    case Before::Plain: return {};
    case Before::Shift: return {0x2A};
    case Before::Caps: return {0x3A};
    case Before::CapsShift: return {0x3A, 0x2A};
    case Before::Ctrl: return {0x1D};
    case Before::Alt: return {0x38};
    case Before::CtrlAlt: return {0x1D, 0x38};
    case Before::All: return {0x2A, 0x1D, 0x38};
  }
  return {};
}

struct TranslationCase {
  const char *What;
  Before State;
  UINT8 First;  // a row covers the bytes First to Last
  UINT8 Last;
  bool Queued;
  UINT16 ScanCode;
  CHAR16 UnicodeChar;
  UINT32 EfiKey;
  UINT32 Shift;  // live KeyShiftState afterwards (and in the record)
  UINT8 Toggle;  // live KeyToggleState afterwards (and in the record)
  BOOLEAN Result;
};

#define KEY(What, State, Code, Scan, Char, EfiKey, Shift, Toggle) \
  { What, Before::State, Code, Code, true, Scan, Char, EfiKey, Shift, Toggle, TRUE }
#define NOTHING(What, State, First, Last, Shift, Toggle, Result) \
  { What, Before::State, First, Last, false, 0, 0, 0, Shift, Toggle, Result }

const TranslationCase kCases[] = {
    // Letters: Shift and CapsLock each give upper case, both together lower.
    KEY("a", Plain, 0x1E, 0, u'a', EfiKeyC1, S0, T0),
    KEY("a with Shift", Shift, 0x1E, 0, u'A', EfiKeyC1, SS, T0),
    KEY("a with CapsLock", Caps, 0x1E, 0, u'A', EfiKeyC1, S0, TC),
    KEY("a with CapsLock and Shift", CapsShift, 0x1E, 0, u'a', EfiKeyC1, SS, TC),
    KEY("q", Plain, 0x10, 0, u'q', EfiKeyD1, S0, T0),
    KEY("p with Shift", Shift, 0x19, 0, u'P', EfiKeyD10, SS, T0),
    KEY("l with CapsLock", Caps, 0x26, 0, u'L', EfiKeyC9, S0, TC),
    KEY("z with CapsLock and Shift", CapsShift, 0x2C, 0, u'z', EfiKeyB1, SS, TC),
    KEY("m", Plain, 0x32, 0, u'm', EfiKeyB7, S0, T0),
    KEY("w with Shift", Shift, 0x11, 0, u'W', EfiKeyD2, SS, T0),
    // Digits and symbols: CapsLock leaves them alone.
    KEY("1", Plain, 0x02, 0, u'1', EfiKeyE1, S0, T0),
    KEY("1 with CapsLock", Caps, 0x02, 0, u'1', EfiKeyE1, S0, TC),
    KEY("1 with Shift", Shift, 0x02, 0, u'!', EfiKeyE1, SS, T0),
    KEY("1 with CapsLock and Shift", CapsShift, 0x02, 0, u'!', EfiKeyE1, SS, TC),
    KEY("2 with Shift", Shift, 0x03, 0, u'@', EfiKeyE2, SS, T0),
    KEY("3 with Shift", Shift, 0x04, 0, u'#', EfiKeyE3, SS, T0),
    KEY("4 with Shift", Shift, 0x05, 0, u'$', EfiKeyE4, SS, T0),
    KEY("5 with Shift", Shift, 0x06, 0, u'%', EfiKeyE5, SS, T0),
    KEY("6 with Shift", Shift, 0x07, 0, u'^', EfiKeyE6, SS, T0),
    KEY("7 with Shift", Shift, 0x08, 0, u'&', EfiKeyE7, SS, T0),
    KEY("8 with Shift", Shift, 0x09, 0, u'*', EfiKeyE8, SS, T0),
    KEY("9 with Shift", Shift, 0x0A, 0, u'(', EfiKeyE9, SS, T0),
    KEY("0", Plain, 0x0B, 0, u'0', EfiKeyE10, S0, T0),
    KEY("0 with Shift", Shift, 0x0B, 0, u')', EfiKeyE10, SS, T0),
    KEY("minus", Plain, 0x0C, 0, u'-', EfiKeyE11, S0, T0),
    KEY("minus with Shift", Shift, 0x0C, 0, u'_', EfiKeyE11, SS, T0),
    KEY("equals", Plain, 0x0D, 0, u'=', EfiKeyE12, S0, T0),
    KEY("equals with Shift", Shift, 0x0D, 0, u'+', EfiKeyE12, SS, T0),
    KEY("backspace", Plain, 0x0E, 0, 0x08, EfiKeyBackSpace, S0, T0),
    KEY("backspace with Shift", Shift, 0x0E, 0, 0x08, EfiKeyBackSpace, SS, T0),
    KEY("tab", Plain, 0x0F, 0, 0x09, EfiKeyTab, S0, T0),
    KEY("tab with Shift", Shift, 0x0F, 0, 0x09, EfiKeyTab, SS, T0),
    KEY("left bracket", Plain, 0x1A, 0, u'[', EfiKeyD11, S0, T0),
    KEY("left bracket with Shift", Shift, 0x1A, 0, u'{', EfiKeyD11, SS, T0),
    KEY("right bracket", Caps, 0x1B, 0, u']', EfiKeyD12, S0, TC),
    KEY("right bracket with Shift", Shift, 0x1B, 0, u'}', EfiKeyD12, SS, T0),
    KEY("enter", Plain, 0x1C, 0, 0x0D, EfiKeyEnter, S0, T0),
    KEY("enter with CapsLock and Shift", CapsShift, 0x1C, 0, 0x0D, EfiKeyEnter, SS, TC),
    KEY("semicolon", Plain, 0x27, 0, u';', EfiKeyC10, S0, T0),
    KEY("semicolon with Shift", Shift, 0x27, 0, u':', EfiKeyC10, SS, T0),
    KEY("apostrophe", Plain, 0x28, 0, u'\'', EfiKeyC11, S0, T0),
    KEY("apostrophe with Shift", Shift, 0x28, 0, u'"', EfiKeyC11, SS, T0),
    KEY("grave accent", Plain, 0x29, 0, u'`', EfiKeyE0, S0, T0),
    KEY("grave accent with Shift", Shift, 0x29, 0, u'~', EfiKeyE0, SS, T0),
    KEY("backslash", Plain, 0x2B, 0, u'\\', EfiKeyD13, S0, T0),
    KEY("backslash with Shift", Shift, 0x2B, 0, u'|', EfiKeyD13, SS, T0),
    KEY("comma", Plain, 0x33, 0, u',', EfiKeyB8, S0, T0),
    KEY("comma with Shift", Shift, 0x33, 0, u'<', EfiKeyB8, SS, T0),
    KEY("full stop", Plain, 0x34, 0, u'.', EfiKeyB9, S0, T0),
    KEY("full stop with Shift", Shift, 0x34, 0, u'>', EfiKeyB9, SS, T0),
    KEY("slash with CapsLock", Caps, 0x35, 0, u'/', EfiKeyB10, S0, TC),
    KEY("slash with Shift", Shift, 0x35, 0, u'?', EfiKeyB10, SS, T0),
    KEY("space", Plain, 0x39, 0, u' ', EfiKeySpaceBar, S0, T0),
    KEY("space with Shift", Shift, 0x39, 0, u' ', EfiKeySpaceBar, SS, T0),
    KEY("0x37 is an asterisk at no key position", Plain, 0x37, 0, u'*', 0, S0, T0),
    KEY("0x37 with Shift", Shift, 0x37, 0, u'*', 0, SS, T0),
    KEY("0x00 queues an empty key", Plain, 0x00, 0, 0, 0, S0, T0),
    KEY("right Shift queues an empty key and sets no Shift bit", Plain, 0x36, 0, 0, EfiKeyRShift, S0, T0),
    KEY("right Shift with Shift", Shift, 0x36, 0, 0, EfiKeyRShift, SS, T0),
    // Ctrl and Alt only travel in the shift state.
    KEY("c with Ctrl", Ctrl, 0x2E, 0, u'c', EfiKeyB3, SC, T0),
    KEY("a with Alt", Alt, 0x1E, 0, u'a', EfiKeyC1, SA, T0),
    KEY("c with Ctrl and Alt", CtrlAlt, 0x2E, 0, u'c', EfiKeyB3, SCA, T0),
    KEY("x with Shift, Ctrl and Alt", All, 0x2D, 0, u'X', EfiKeyB2, SALL, T0),
    // Esc and CapsLock.
    KEY("Esc", Plain, 0x01, SCAN_ESC, 0, EfiKeyEsc, S0, T0),
    KEY("Esc with Shift", Shift, 0x01, SCAN_ESC, 0, EfiKeyEsc, SS, T0),
    KEY("CapsLock on", Plain, 0x3A, 0, 0, EfiKeyCapsLock, S0, TC),
    KEY("CapsLock off", Caps, 0x3A, 0, 0, EfiKeyCapsLock, S0, T0),
    KEY("CapsLock with Shift", Shift, 0x3A, 0, 0, EfiKeyCapsLock, SS, TC),
    // Keypad codes with Shift type the keypad characters.
    KEY("keypad 7 with Shift", Shift, 0x47, 0, u'7', EfiKeySeven, SS, T0),
    KEY("keypad 8 with Shift", Shift, 0x48, 0, u'8', EfiKeyEight, SS, T0),
    KEY("keypad 9 with Shift", Shift, 0x49, 0, u'9', EfiKeyNine, SS, T0),
    KEY("keypad minus with Shift", Shift, 0x4A, 0, u'-', EfiKeyMinus, SS, T0),
    KEY("keypad 4 with Shift", Shift, 0x4B, 0, u'4', EfiKeyFour, SS, T0),
    KEY("keypad 5 with Shift", Shift, 0x4C, 0, u'5', EfiKeyFive, SS, T0),
    KEY("keypad 6 with Shift", Shift, 0x4D, 0, u'6', EfiKeySix, SS, T0),
    KEY("keypad plus with Shift", Shift, 0x4E, 0, u'+', EfiKeyPlus, SS, T0),
    KEY("keypad 1 with Shift", Shift, 0x4F, 0, u'1', EfiKeyOne, SS, T0),
    KEY("keypad 2 with Shift", Shift, 0x50, 0, u'2', EfiKeyTwo, SS, T0),
    KEY("keypad 3 with Shift", Shift, 0x51, 0, u'3', EfiKeyThree, SS, T0),
    KEY("keypad 0 with Shift", Shift, 0x52, 0, u'0', EfiKeyZero, SS, T0),
    KEY("keypad full stop with Shift", Shift, 0x53, 0, u'.', EfiKeyPeriod, SS, T0),
    KEY("keypad 8 with CapsLock and Shift", CapsShift, 0x48, 0, u'8', EfiKeyEight, SS, TC),
    // Without Shift they are the arrow and editing keys, but minus and plus.
    KEY("Home", Plain, 0x47, SCAN_HOME, 0, EfiKeyHome, S0, T0),
    KEY("Up", Plain, 0x48, SCAN_UP, 0, EfiKeyUpArrow, S0, T0),
    KEY("Up with CapsLock", Caps, 0x48, SCAN_UP, 0, EfiKeyUpArrow, S0, TC),
    KEY("Up with Ctrl", Ctrl, 0x48, SCAN_UP, 0, EfiKeyUpArrow, SC, T0),
    KEY("Page Up", Plain, 0x49, SCAN_PAGE_UP, 0, EfiKeyPgUp, S0, T0),
    KEY("keypad minus", Plain, 0x4A, 0, u'-', EfiKeyMinus, S0, T0),
    KEY("Left", Plain, 0x4B, SCAN_LEFT, 0, EfiKeyLeftArrow, S0, T0),
    KEY("Right", Plain, 0x4D, SCAN_RIGHT, 0, EfiKeyRightArrow, S0, T0),
    KEY("keypad plus", Plain, 0x4E, 0, u'+', EfiKeyPlus, S0, T0),
    KEY("End", Plain, 0x4F, SCAN_END, 0, EfiKeyEnd, S0, T0),
    KEY("Down", Plain, 0x50, SCAN_DOWN, 0, EfiKeyDownArrow, S0, T0),
    KEY("Page Down", Plain, 0x51, SCAN_PAGE_DOWN, 0, EfiKeyPgDn, S0, T0),
    KEY("Insert", Plain, 0x52, SCAN_INSERT, 0, EfiKeyIns, S0, T0),
    KEY("Delete", Plain, 0x53, SCAN_DELETE, 0, EfiKeyDel, S0, T0),
    KEY("Delete with Alt", Alt, 0x53, SCAN_DELETE, 0, EfiKeyDel, SA, T0),
    NOTHING("keypad 5 without Shift", Plain, 0x4C, 0x4C, S0, T0, TRUE),
    // Function keys.
    KEY("F1", Plain, 0x3B, SCAN_F1, 0, EfiKeyF1, S0, T0),
    KEY("F1 with Shift", Shift, 0x3B, SCAN_F1, 0, EfiKeyF1, SS, T0),
    KEY("F2", Plain, 0x3C, SCAN_F2, 0, EfiKeyF2, S0, T0),
    KEY("F3", Plain, 0x3D, SCAN_F3, 0, EfiKeyF3, S0, T0),
    KEY("F4", Plain, 0x3E, SCAN_F4, 0, EfiKeyF4, S0, T0),
    KEY("F5", Plain, 0x3F, SCAN_F5, 0, EfiKeyF5, S0, T0),
    KEY("F6", Plain, 0x40, SCAN_F6, 0, EfiKeyF6, S0, T0),
    KEY("F7", Plain, 0x41, SCAN_F7, 0, EfiKeyF7, S0, T0),
    KEY("F8", Plain, 0x42, SCAN_F8, 0, EfiKeyF8, S0, T0),
    KEY("F9", Plain, 0x43, SCAN_F9, 0, EfiKeyF9, S0, T0),
    KEY("F10", Caps, 0x44, SCAN_F10, 0, EfiKeyF10, S0, TC),
    KEY("F11", Plain, 0x57, SCAN_F11, 0, EfiKeyF11, S0, T0),
    KEY("F12", Plain, 0x58, SCAN_F12, 0, EfiKeyF12, S0, T0),
    // Modifiers and their break codes queue nothing.
    NOTHING("Shift make", Plain, 0x2A, 0x2A, SS, T0, FALSE),
    NOTHING("Shift make while Shift is down", Shift, 0x2A, 0x2A, SS, T0, FALSE),
    NOTHING("Shift make with CapsLock", Caps, 0x2A, 0x2A, SS, TC, FALSE),
    NOTHING("Ctrl make", Plain, 0x1D, 0x1D, SC, T0, FALSE),
    NOTHING("Alt make", Plain, 0x38, 0x38, SA, T0, FALSE),
    NOTHING("Alt make with Ctrl", Ctrl, 0x38, 0x38, SCA, T0, FALSE),
    NOTHING("Shift break", Shift, 0xAA, 0xAA, S0, T0, FALSE),
    NOTHING("Shift break with nothing down", Plain, 0xAA, 0xAA, S0, T0, FALSE),
    NOTHING("Shift break keeps CapsLock", CapsShift, 0xAA, 0xAA, S0, TC, FALSE),
    NOTHING("Ctrl break", Ctrl, 0x9D, 0x9D, S0, T0, FALSE),
    NOTHING("Ctrl break with Alt down", CtrlAlt, 0x9D, 0x9D, SA, T0, FALSE),
    NOTHING("Alt break", Alt, 0xB8, 0xB8, S0, T0, FALSE),
    NOTHING("Alt break with Ctrl down", CtrlAlt, 0xB8, 0xB8, SC, T0, FALSE),
    NOTHING("Alt break with nothing down", Plain, 0xB8, 0xB8, S0, T0, FALSE),
    // Bytes without a meaning here.
    NOTHING("0xFF", Plain, 0xFF, 0xFF, S0, T0, TRUE),
    NOTHING("0xFF with Shift", Shift, 0xFF, 0xFF, SS, T0, TRUE),
    NOTHING("0x45 and 0x46", Plain, 0x45, 0x46, S0, T0, TRUE),
    NOTHING("0x54 to 0x56", Shift, 0x54, 0x56, SS, T0, TRUE),
    NOTHING("0x59 to 0x7F", Plain, 0x59, 0x7F, S0, T0, TRUE),
    NOTHING("0x59 to 0x7F with everything down", All, 0x59, 0x7F, SALL, T0, TRUE),
    NOTHING("break codes 0x80 to 0x9C", All, 0x80, 0x9C, SALL, T0, TRUE),
    NOTHING("break codes 0x9E to 0xA9", All, 0x9E, 0xA9, SALL, T0, TRUE),
    NOTHING("break codes 0xAB to 0xB7", All, 0xAB, 0xB7, SALL, T0, TRUE),
    NOTHING("break codes 0xB9 to 0xFE", All, 0xB9, 0xFE, SALL, T0, TRUE),
    NOTHING("break codes of Esc and CapsLock with CapsLock on", Caps, 0x81, 0x81, S0, TC, TRUE),
    NOTHING("break code of CapsLock", Caps, 0xBA, 0xBA, S0, TC, TRUE),
};

class ScanCodeTranslation : public InstalledConInTest {
 protected:
  // The live state a fresh load and installation leave, then State on top,
  // with an empty ring.
  void Prepare(Before State) {
    std::memset(&mVirtualConIn.CurrentKey, 0, sizeof(mVirtualConIn.CurrentKey));
    mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID;
    mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState = EFI_TOGGLE_STATE_VALID;
    for (UINT8 Code : BytesFor(State)) {
      SubmitScanCode(Code);
    }
    TextIn->Reset(TextIn, FALSE);
  }
};

TEST_F(ScanCodeTranslation, EveryByteGivesItsKeyAndState) {
  for (const TranslationCase &Case : kCases) {
    for (unsigned Code = Case.First; Code <= Case.Last; Code++) {
      SCOPED_TRACE(testing::Message() << Case.What << ", byte 0x" << std::hex << Code);
      Prepare(Case.State);
      const UINT32 EfiKeyBefore = mVirtualConIn.CurrentKey.EfiKey;

      EXPECT_EQ(TranslateScanCode((UINT8)Code), Case.Result);

      std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
      if (Case.Queued) {
        ASSERT_EQ(Queued.size(), 1u);
        EXPECT_RECORD(MakeRecord(Case.ScanCode, Case.UnicodeChar, Case.Shift, Case.Toggle, Case.EfiKey, (UINT8)Code, 0),
                      Queued[0]);
      } else {
        EXPECT_EQ(Queued.size(), 0u);
        EXPECT_EQ(mVirtualConIn.CurrentKey.KeyData.Key.ScanCode, 0);
        EXPECT_EQ(mVirtualConIn.CurrentKey.KeyData.Key.UnicodeChar, 0);
        EXPECT_EQ(mVirtualConIn.CurrentKey.EfiKey, EfiKeyBefore) << "EfiKey changes only with a queued record";
      }
      EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, Code);
      EXPECT_EQ(LiveShift(), Case.Shift);
      EXPECT_EQ(LiveToggle(), Case.Toggle);
    }
  }
}

// Every entry of both character tables, typed without and with Shift,
// against the characters written out here. -1: a code taken before the
// tables are read (Esc, Ctrl, Left Shift, Alt).
TEST_F(ScanCodeTranslation, MainBlockCharactersWithoutAndWithShift) {
  const int kUnshifted[MAIN_BLOCK_CODES] = {
      0,   -1,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-',  '=', 0x08, 0x09,  // 0x00
      'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 0x0D, -1,  'a',  's',   // 0x10
      'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', 39,  '`', -1,  92,  'z',  'x', 'c',  'v',   // 0x20
      'b', 'n', 'm', ',', '.', '/', 0,   '*', -1,  ' '};                                  // 0x30
  const int kShifted[MAIN_BLOCK_CODES] = {
      0,   -1,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_',  '+', 0x08, 0x09,  // 0x00
      'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 0x0D, -1,  'A',  'S',   // 0x10
      'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', 34,  '~', -1,  '|', 'Z',  'X', 'C',  'V',   // 0x20
      'B', 'N', 'M', '<', '>', '?', 0,   '*', -1,  ' '};                                  // 0x30
  for (bool Shift : {false, true}) {
    const int *Expected = Shift ? kShifted : kUnshifted;
    for (unsigned Code = 0; Code < MAIN_BLOCK_CODES; Code++) {
      if (Expected[Code] < 0) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << (Shift ? "with Shift" : "without Shift") << ", make code 0x" << std::hex
                                      << Code);
      Prepare(Shift ? Before::Shift : Before::Plain);
      EXPECT_TRUE(TranslateScanCode((UINT8)Code));
      std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
      ASSERT_EQ(Queued.size(), 1u);
      EXPECT_EQ(Queued[0].KeyData.Key.UnicodeChar, (CHAR16)Expected[Code]);
      EXPECT_EQ(Queued[0].KeyData.Key.ScanCode, 0);
    }
  }
}

TEST_F(ScanCodeTranslation, CapsLockTwiceQueuesTwoRecords) {
  Submit({0x3A, 0x3A});
  std::vector<VIRTUAL_KEY_RECORD> Queued = Pending();
  ASSERT_EQ(Queued.size(), 2u);
  EXPECT_RECORD(MakeRecord(0, 0, S0, TC, EfiKeyCapsLock, 0x3A, 0), Queued[0]);
  EXPECT_RECORD(MakeRecord(0, 0, S0, T0, EfiKeyCapsLock, 0x3A, 0), Queued[1]);
}

TEST_F(ScanCodeTranslation, LetterKeysAreTheThreeRanges) {
  const UINT8 Letters[] = {0x10, 0x15, 0x19, 0x1E, 0x22, 0x26, 0x2C, 0x30, 0x32};
  const UINT8 Others[] = {0x00, 0x0F, 0x1A, 0x1C, 0x1D, 0x27, 0x2B, 0x33, 0x90, 0x9E, 0xAC, 0xFF};
  for (UINT8 Code : Letters) {
    EXPECT_TRUE(IsLetterScanCode(Code)) << std::hex << (unsigned)Code;
  }
  for (UINT8 Code : Others) {
    EXPECT_FALSE(IsLetterScanCode(Code)) << std::hex << (unsigned)Code;
  }
  unsigned Count = 0;
  for (unsigned Code = 0; Code < 0x100; Code++) {
    Count += IsLetterScanCode((UINT8)Code) ? 1 : 0;
  }
  EXPECT_EQ(Count, 26u);
}

// EFI_KEY positions are part of the record readers receive: the three
// tables hold these numbers, whatever the names in the driver say.
TEST_F(ScanCodeTranslation, EfiKeyTablesHoldTheUefiNumbers) {
  // Make codes 0x00 to 0x39; the entries of 0x01, 0x1D, 0x2A and 0x38 are never read.
  const int kMainBlock[MAIN_BLOCK_CODES] = {0,  -1, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 48,  // 0x00
                                            49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 13, -1, 32, 33,  // 0x10
                                            34, 35, 36, 37, 38, 39, 40, 41, 42, 68, -1, 61, 16, 17, 18, 19,  // 0x20
                                            20, 21, 22, 23, 24, 25, 26, 0,  -1, 3};                          // 0x30
  for (unsigned Code = 0; Code < MAIN_BLOCK_CODES; Code++) {
    if (kMainBlock[Code] >= 0) {
      EXPECT_EQ(mScanCodeToEfiKey[Code], kMainBlock[Code]) << "make code 0x" << std::hex << Code;
    }
  }
  const UINT8 kKeypad[KEYPAD_CODES] = {65, 66, 67, 88, 44, 45, 46, 47, 28, 29, 30, 11, 12};
  for (unsigned Index = 0; Index < KEYPAD_CODES; Index++) {
    EXPECT_EQ(mKeypadEfiKeys[Index], kKeypad[Index]) << "make code 0x" << std::hex << Index + KEYPAD_FIRST_CODE;
  }
  const UINT8 kExtended[EXTENDED_KEY_COUNT] = {90,  91, 92, 93, 94, 95, 96, 97, 98, 99, 100,
                                               101, 83, 27, 84, 8,  10, 63, 9,  64, 82, 62};
  for (unsigned Index = 0; Index < EXTENDED_KEY_COUNT; Index++) {
    EXPECT_EQ(mExtendedKeys[Index].EfiKey, kExtended[Index]) << "entry " << Index;
  }
  EXPECT_EQ(EfiKeyEsc, 89);
  EXPECT_EQ(EfiKeyCapsLock, 31);
}

// The Delete hot zone searches the table by UEFI scan code and relies on the
// end entry to stop.
TEST_F(ScanCodeTranslation, ExtendedKeysEndWithTheEndEntryAndAreUnique) {
  const EXTENDED_KEY_ENTRY &End = mExtendedKeys[EXTENDED_KEY_COUNT];
  EXPECT_EQ(End.MakeCode, 0xFF);
  EXPECT_EQ(End.ScanCode, 0xFF);
  EXPECT_EQ(End.EfiKey, 0xFF);
  for (unsigned A = 0; A < EXTENDED_KEY_COUNT; A++) {
    EXPECT_NE(mExtendedKeys[A].MakeCode, 0xFF) << "entry " << A;
    for (unsigned B = A + 1; B < EXTENDED_KEY_COUNT; B++) {
      EXPECT_NE(mExtendedKeys[A].MakeCode, mExtendedKeys[B].MakeCode) << A << " and " << B;
      EXPECT_NE(mExtendedKeys[A].ScanCode, mExtendedKeys[B].ScanCode) << A << " and " << B;
    }
  }
  EXPECT_EQ(mExtendedKeys[21].ScanCode, SCAN_DELETE);
  EXPECT_EQ(mExtendedKeys[21].MakeCode, 0x53);
}

}  // namespace
