// Key legends: glyph placement, foreground-only copies, failed and odd
// glyphs, the font request and its settings, the font policy, and the letter
// records of the full draw.
#include "RenderFixture.h"

#include "conin/VirtualConIn.h"

namespace {

constexpr UINTN kCell = 13;

class KeyLegendTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Initialize();
    Private->HiiFont = Font.Interface();
    mLetterKeyCount = 0;
  }
  void TearDown() override {
    if (Private->LegendBuffer != NULL) {
      gBS->FreePool(Private->LegendBuffer);
      Private->LegendBuffer = NULL;
    }
    EXPECT_EQ(Font.OutstandingImages(), 0u) << "a glyph image was not given back";
    RenderTest::TearDown();
  }
  BOOLEAN Compose(UINTN Index, KEY_MAP_ENTRY Entry) {
    mCurrentKeyMap[Index] = Entry;
    return ComposeKeyLegend(Private, (UINT8)Index, CellX(Index), CellY(Index));
  }
  Pixels LegendPicture() { return Pixels(Private->LegendBuffer, Private->LegendBuffer + kCellW * kCellH); }
};

const KEY_MAP_ENTRY kDigitOne = {mDigit1KeyImage, 0x02, '1', 0};
const KEY_MAP_ENTRY kLetterQ = {mLetterQKeyImage, 0x10, 'Q', 0};

// Glyphs of several sizes land centred, halves rounded down; a glyph as big
// as the picture covers its frame too.
TEST_F(KeyLegendTest, GlyphCentredInPicture) {
  struct Case {
    UINT16 Width;
    UINT16 Height;
    UINTN Left;
    UINTN Top;
  } Cases[] = {{8, 19, 12, 9}, {8, 20, 12, 9}, {16, 19, 8, 9}, {32, 38, 0, 0}, {7, 1, 12, 18}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height));
    Sim::GlyphSetting Setting;
    Setting.Width = C.Width;
    Setting.Height = C.Height;
    Setting.Mask.assign((size_t)C.Width * C.Height, 1);
    Font.SetGlyph(u'1', Setting);
    ASSERT_TRUE(Compose(kCell, kDigitOne));
    Pixels Legend = LegendPicture();
    for (UINTN Row = 0; Row < kCellH; Row++) {
      for (UINTN Column = 0; Column < kCellW; Column++) {
        bool InGlyph = Row >= C.Top && Row < C.Top + C.Height && Column >= C.Left && Column < C.Left + C.Width;
        bool Frame = Row < 2 || Row >= kCellH - 2 || Column < 2 || Column >= kCellW - 2;
        PIXEL Expected = InGlyph ? KEY_LEGEND_COLOR : (Frame ? KEY_BORDER_COLOR : KEY_FACE_COLOR);
        ASSERT_TRUE(Sim::SamePixel(Legend[Row * kCellW + Column], Expected))
            << "row " << Row << " column " << Column << ": " << Sim::PixelText(Legend[Row * kCellW + Column]);
      }
    }
  }
}

// Only pixels in exactly the requested foreground colour are copied: the
// face shows through the glyph's background; a font that ignores the
// requested colours leaves the face empty; so does an oversized glyph.
TEST_F(KeyLegendTest, OnlyForegroundPixelsOfFittingGlyphs) {
  ASSERT_TRUE(Compose(kCell, kDigitOne));
  EXPECT_EQ(DiffPixels(LegendPicture(), ExpectedLegend(Font, u'1'), kCellW), "");
  EXPECT_NE(DiffPixels(LegendPicture(), ExpectedLegend(Font, u' '), kCellW), "") << "the glyph is not empty";

  Sim::GlyphSetting Fixed;
  Fixed.FixedColors = true;
  Fixed.FixedForeground = Sim::MakePixel(0xFF, 0xFF, 0xFF, 0xFE);
  Sim::GlyphSetting Wide;
  Wide.Width = 33;
  Sim::GlyphSetting Tall;
  Tall.Height = 39;
  for (const Sim::GlyphSetting &Setting : {Fixed, Wide, Tall}) {
    Font.SetGlyph(u'1', Setting);
    ASSERT_TRUE(Compose(kCell, kDigitOne));
    EXPECT_EQ(DiffPixels(LegendPicture(), ExpectedLegend(Font, u' '), kCellW), "") << "face left empty";
  }
}

// A glyph pixel is foreground by its Blue, Green and Red: a font that sets
// the Reserved byte still gives the legend, whose Reserved bytes stay 0.
TEST_F(KeyLegendTest, GlyphReservedByteIsNotCompared) {
  Sim::GlyphSetting Setting;
  Setting.FixedColors = true;
  Setting.FixedForeground = Sim::MakePixel(KEY_LEGEND_COLOR.Blue, KEY_LEGEND_COLOR.Green, KEY_LEGEND_COLOR.Red, 0x77);
  Setting.FixedBackground = Sim::MakePixel(KEY_FACE_COLOR.Blue, KEY_FACE_COLOR.Green, KEY_FACE_COLOR.Red, 0x77);
  Font.SetGlyph(u'1', Setting);
  ASSERT_TRUE(Compose(kCell, kDigitOne));
  EXPECT_EQ(DiffPixels(LegendPicture(), ExpectedLegend(Font, u'1'), kCellW), "");
  EXPECT_NE(DiffPixels(LegendPicture(), ExpectedLegend(Font, u' '), kCellW), "") << "no glyph pixel was taken";
}

// Glyphs that are not delivered make the call fail; a warning delivers one.
TEST_F(KeyLegendTest, FailedAndWarnedGlyphs) {
  Sim::GlyphSetting Failed;
  Failed.Status = EFI_NOT_FOUND;
  Sim::GlyphSetting NoImage;
  NoImage.NoImage = true;
  Sim::GlyphSetting Empty;
  Empty.Width = 0;
  Empty.Height = 0;
  Sim::GlyphSetting Warned;
  Warned.Status = EFI_WARN_UNKNOWN_GLYPH;
  struct Case {
    const char *Name;
    Sim::GlyphSetting Setting;
    bool Composed;
  } Cases[] = {
      {"error", Failed, false}, {"no image", NoImage, false}, {"empty image", Empty, false}, {"warning", Warned, true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Font.SetGlyph(u'1', C.Setting);
    EXPECT_EQ(Compose(kCell, kDigitOne), C.Composed ? TRUE : FALSE);
    if (C.Composed) {
      EXPECT_EQ(DiffPixels(LegendPicture(), ExpectedLegend(Font, u'1'), kCellW), "");
    }
  }
  Font.ClearGlyphSettings();
  Font.SetSingleBlockImages(true);
  EXPECT_TRUE(Compose(kCell, kDigitOne));
}

// Cells without a Character, and calls outside what can be drawn, return
// FALSE without allocating or asking the font anything.
TEST_F(KeyLegendTest, FalseWithoutRequest) {
  size_t Blocks = Sim::LiveBlockCount();
  EXPECT_FALSE(Compose(kCell, {mEscKeyImage, 0x01, 0, 0}));
  EXPECT_EQ(Private->FontDisplayInfo, nullptr);
  EXPECT_EQ(Private->LegendBuffer, nullptr);
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);

  mCurrentKeyMap[kCell] = kDigitOne;
  Private->LegendWidth = 0;
  EXPECT_FALSE(ComposeKeyLegend(Private, kCell, 0, 0));
  Private->LegendWidth = 32;
  Private->LegendHeight = 0;
  EXPECT_FALSE(ComposeKeyLegend(Private, kCell, 0, 0));
  Private->LegendHeight = 38;
  KEY_MAP_ENTRY *KeyMap = mCurrentKeyMap;
  mCurrentKeyMap = NULL;
  EXPECT_FALSE(ComposeKeyLegend(Private, kCell, 0, 0));
  mCurrentKeyMap = KeyMap;
  Private->Rows = 1;  // 12 cells: index 13 lies past the grid
  EXPECT_FALSE(ComposeKeyLegend(Private, kCell, 0, 0));
  Private->Rows = 5;
  EXPECT_EQ(Font.Requests().size(), 0u);
}

// The settings block or the legend picture cannot be allocated: FALSE, and
// the next legend tries again.
TEST_F(KeyLegendTest, FailedAllocationsRetry) {
  for (unsigned Nth : {1u, 2u}) {
    SCOPED_TRACE(Nth == 1 ? "settings" : "legend picture");
    if (Private->FontDisplayInfo != NULL) {
      gBS->FreePool(Private->FontDisplayInfo);
      Private->FontDisplayInfo = NULL;
    }
    if (Private->LegendBuffer != NULL) {
      gBS->FreePool(Private->LegendBuffer);
      Private->LegendBuffer = NULL;
    }
    Sim::FailNthAllocation(Nth);
    EXPECT_FALSE(Compose(kCell, kDigitOne));
    Sim::ClearFaults();
    EXPECT_EQ(Nth == 1 ? (VOID *)Private->FontDisplayInfo : (VOID *)Private->LegendBuffer, nullptr);
    EXPECT_TRUE(Compose(kCell, kDigitOne));
  }
}

// Every request: This, the character, the shared settings zero-filled
// before being set, a NULL image pointer and no baseline.
TEST_F(KeyLegendTest, RequestSettings) {
  ASSERT_TRUE(Compose(kCell, kLetterQ));
  ASSERT_TRUE(Compose(kCell + 1, kDigitOne));
  EXPECT_EQ(Font.RequestedChars(), u"Qq1");
  ASSERT_NE(Private->FontDisplayInfo, nullptr);
  ASSERT_NE(Sim::FindLiveBlock(Private->FontDisplayInfo), nullptr);
  EXPECT_EQ(Sim::FindLiveBlock(Private->FontDisplayInfo)->Size, 20u);
  for (const Sim::GlyphRequest &Request : Font.Requests()) {
    EXPECT_FALSE(Request.StringInfoNull);
    EXPECT_TRUE(Sim::SamePixel(Request.Foreground, KEY_LEGEND_COLOR));
    EXPECT_TRUE(Sim::SamePixel(Request.Background, KEY_FACE_COLOR));
    EXPECT_EQ(Request.FontInfoMask, 0x3u);
    EXPECT_EQ(Request.FontSize, 0u) << "stale byte";
    EXPECT_EQ(Request.FontStyle, 0u) << "stale byte";
    EXPECT_TRUE(Request.BltNullOnEntry);
    EXPECT_EQ(Request.Baseline, nullptr);
  }
  const UINT8 *Raw = reinterpret_cast<const UINT8 *>(Private->FontDisplayInfo);
  EXPECT_EQ(Raw[18], 0) << "FontName";
  EXPECT_EQ(Raw[19], 0) << "FontName";
}

// The font policy: any font (0x50000, size 0) when one of the first
// WordCount words is 0, the system font otherwise.
TEST_F(KeyLegendTest, FontPolicySwitch) {
  struct Case {
    const char *Name;
    bool Installed;
    std::vector<UINT16> Words;
    UINT16 WordCount;
    EFI_FONT_INFO_MASK Mask;
  } Cases[] = {
      {"no policy", false, {}, 0, 0x3},
      {"WordCount 0", true, {0, 0, 0}, 0, 0x3},
      {"zero among the counted words", true, {7, 0, 9}, 3, 0x50000},
      {"zero at the first word", true, {0}, 1, 0x50000},
      {"zero only beyond the counted words", true, {7, 8, 9, 0}, 3, 0x3},
      {"count runs over WordCount onto a zero", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, 12, 0x50000},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Installed) {
      Sim::InstallFontPolicy(C.Words, C.WordCount);
    } else {
      Sim::UninstallFontPolicy();
    }
    if (Private->FontDisplayInfo != NULL) {
      gBS->FreePool(Private->FontDisplayInfo);
      Private->FontDisplayInfo = NULL;
    }
    Font.ClearRequests();
    ASSERT_TRUE(Compose(kCell, kDigitOne));
    ASSERT_EQ(Font.Requests().size(), 1u);
    EXPECT_EQ(Font.Requests()[0].FontInfoMask, C.Mask);
    EXPECT_EQ(Font.Requests()[0].FontSize, 0u);
    EXPECT_TRUE(Sim::SamePixel(Font.Requests()[0].Foreground, KEY_LEGEND_COLOR));
  }
}

// A letter fills the next record with both cases; a failed lower case
// leaves the count alone so the next letter fills the same record.
TEST_F(KeyLegendTest, LetterRecords) {
  ASSERT_TRUE(Compose(kCell, kLetterQ));
  EXPECT_EQ(mLetterKeyCount, 1u);
  LETTER_KEY_RECORD &Record = Private->LetterKeys[0];
  EXPECT_EQ(Record.Index, kCell);
  EXPECT_EQ(Record.X, CellX(kCell));
  EXPECT_EQ(Record.Y, CellY(kCell));
  EXPECT_EQ(
      DiffPixels(Pixels(Record.UpperImage, Record.UpperImage + kCellW * kCellH), ExpectedLegend(Font, u'Q'), kCellW),
      "");
  EXPECT_EQ(
      DiffPixels(Pixels(Record.LowerImage, Record.LowerImage + kCellW * kCellH), ExpectedLegend(Font, u'q'), kCellW),
      "");

  Font.FailGlyph(u'w');
  EXPECT_FALSE(Compose(kCell + 1, {mLetterWKeyImage, 0x11, 'W', 0}));
  EXPECT_EQ(mLetterKeyCount, 1u);
  ASSERT_TRUE(Compose(kCell + 2, {mLetterEKeyImage, 0x12, 'E', 0}));
  EXPECT_EQ(mLetterKeyCount, 2u);
  EXPECT_EQ(Private->LetterKeys[1].Index, kCell + 2);
  EXPECT_EQ(Font.RequestedChars(), u"QqWwEe");

  // A letter whose record has no picture is not drawn from the font.
  gBS->FreePool(Private->LetterKeys[2].LowerImage);
  Private->LetterKeys[2].LowerImage = NULL;
  EXPECT_FALSE(Compose(kCell + 3, {mLetterRKeyImage, 0x13, 'R', 0}));
  EXPECT_EQ(mLetterKeyCount, 2u);

  // Whether a key is a letter is told by its make code, not its Character.
  EXPECT_TRUE(Compose(kCell + 4, {mDigit1KeyImage, 0x02, 'A', 0}));
  EXPECT_EQ(mLetterKeyCount, 2u);
}

// No record past the 26th is written.
TEST_F(KeyLegendTest, NoRecordPastTheLast) {
  mLetterKeyCount = LETTER_KEY_COUNT;
  LETTER_KEY_RECORD Last = Private->LetterKeys[LETTER_KEY_COUNT - 1];
  EXPECT_FALSE(Compose(kCell, kLetterQ));
  EXPECT_EQ(mLetterKeyCount, LETTER_KEY_COUNT);
  EXPECT_EQ(Private->LetterKeys[LETTER_KEY_COUNT - 1].UpperImage, Last.UpperImage);
  EXPECT_TRUE(Sim::CheckPoolGuards());
}

// ---------------------------------------------------------------------------
// Through the full draw
// ---------------------------------------------------------------------------

// The characters the full draw of a layout asks for, in drawing order.
std::u16string ExpectedRequests(const LayoutCase &Layout) {
  std::u16string Chars;
  for (UINTN Index = 0; Index < Layout.Columns * Layout.Rows; Index++) {
    const KEY_MAP_ENTRY &Entry = Layout.Table[Index];
    if (Entry.Character != 0) {
      Chars += (char16_t)Entry.Character;
      if (IsLetterScanCode(Entry.MakeCode)) {
        Chars += (char16_t)(Entry.Character + 0x20);
      }
    }
  }
  return Chars;
}

// Letter records of each layout: count and the cells of Q, A and M.
TEST_F(RenderTest, LetterRecordsOfEachLayout) {
  struct Case {
    UINTN Layout;
    UINT32 Count;
    UINT8 Q, A, M;
  } Cases[] = {{0, 26, 13, 25, 43}, {1, 0, 0, 0, 0}, {2, 26, 10, 20, 36}, {3, 26, 13, 26, 45}, {4, 0, 0, 0, 0}};
  for (const Case &C : Cases) {
    SCOPED_TRACE("layout " + std::to_string(C.Layout));
    ReloadWithLayout(kLayouts[C.Layout]);
    Show();
    EXPECT_EQ(Font.RequestedChars(), ExpectedRequests(kLayouts[C.Layout]));
    EXPECT_FALSE(ExpectedRequests(kLayouts[C.Layout]).empty()) << "every layout has legends";
    EXPECT_EQ(mLetterKeyCount, C.Count);
    EXPECT_EQ(Private->LegendBuffer, nullptr) << "freed after the draw";
    if (C.Count == 0) {
      continue;
    }
    EXPECT_EQ(Private->LetterKeys[0].Index, C.Q);
    EXPECT_EQ(Private->LetterKeys[10].Index, C.A);
    EXPECT_EQ(Private->LetterKeys[25].Index, C.M);
    // The 52 pictures, and where each letter was drawn.
    for (UINTN Record = 0; Record < LETTER_KEY_COUNT; Record++) {
      const LETTER_KEY_RECORD &Letter = Private->LetterKeys[Record];
      CHAR16 Upper = kLayouts[C.Layout].Table[Letter.Index].Character;
      EXPECT_EQ(Letter.X, CellX(Letter.Index));
      EXPECT_EQ(Letter.Y, CellY(Letter.Index));
      EXPECT_EQ(DiffPixels(Pixels(Letter.UpperImage, Letter.UpperImage + kCellW * kCellH), ExpectedLegend(Font, Upper),
                           kCellW),
                "")
          << "upper " << (char)Upper;
      EXPECT_EQ(DiffPixels(Pixels(Letter.LowerImage, Letter.LowerImage + kCellW * kCellH),
                           ExpectedLegend(Font, (CHAR16)(Upper + 0x20)), kCellW),
                "")
          << "lower " << (char)Upper;
    }
    EXPECT_EQ(Font.OutstandingImages(), 0u);
  }
}

// A letter whose glyph fails is drawn with its stored picture and its
// record goes to the next letter.
TEST_F(RenderTest, FailedGlyphFallsBackToStoredPicture) {
  Font.FailGlyph(u'q');
  Initialize();
  Show();
  EXPECT_EQ(mLetterKeyCount, 25u);
  EXPECT_EQ(Private->LetterKeys[0].Index, 14) << "W fills the first record";
  EXPECT_EQ(DiffPixels(ImageCell(13), ExpectedCell(mLetterQKeyImage, 0x10, false), kCellW), "");
}

// The policy is looked up once per build of the settings: not again at a
// new show, again after a stop and a new initialization.
TEST_F(RenderTest, FontPolicyReadOncePerSettingsBlock) {
  Initialize();
  Show();
  EXPECT_EQ(CallsFor("LocateProtocol", gLegendFontPolicyGuid), 1u);
  Sim::InstallFontPolicy({0}, 1);
  Osk->HideKeyboard(Osk);
  Font.ClearRequests();
  Show();
  EXPECT_EQ(CallsFor("LocateProtocol", gLegendFontPolicyGuid), 1u);
  ASSERT_FALSE(Font.Requests().empty());
  EXPECT_EQ(Font.Requests()[0].FontInfoMask, 0x3u) << "a later policy waits for the next build";

  Osk->StopKeyboard(Osk);
  EXPECT_EQ(Private->FontDisplayInfo, nullptr);
  Initialize();
  Font.ClearRequests();
  Show();
  EXPECT_EQ(CallsFor("LocateProtocol", gLegendFontPolicyGuid), 2u);
  ASSERT_FALSE(Font.Requests().empty());
  EXPECT_EQ(Font.Requests()[0].FontInfoMask, 0x50000u);
}

}  // namespace
