// Writes a contact sheet of every stored key and button picture, in
// catalogue order, each enlarged and labelled with its name, as one PNG.
//
//   osk_contact_sheet OUTPUT.png
#include "KeyMap.h"
#include "PngWriter.h"
#include "render/pictures/KeyGlyphs.h"
#include "render/pictures/KeyPictures.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SHEET_PICTURE {
  const char *Name;
  const KEY_CAP_IMAGE *Pixels;
  UINTN Width;
  UINTN Height;
};

// The height comes from the stored array itself, so the sheet shows what the image holds.
#define PICTURE(Name, Width) \
  { #Name, Name, Width, sizeof(Name) / sizeof(Name[0]) / (Width) }

const SHEET_PICTURE kPictures[] = {
    PICTURE(mEscButtonImage, BUTTON_WIDTH),
    PICTURE(mKeyboardButtonActiveImage, BUTTON_WIDTH),
    PICTURE(mKeyboardButtonInactiveImage, BUTTON_WIDTH),
    PICTURE(mEnterLegendImage, ENTER_LEGEND_WIDTH),
    PICTURE(mLetterAKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterBKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterCKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterDKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterEKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterFKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterGKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterHKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterIKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterJKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterKKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterLKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterMKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterNKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterOKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterPKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterQKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterRKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterSKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterTKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterUKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterVKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterWKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterXKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterYKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLetterZKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mUpKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDownKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLeftKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mRightKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mBackspaceKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mBackspacePieceImage, KEY_PICTURE_WIDTH),
    PICTURE(mEnterKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mEnterLeftHalfImage, KEY_PICTURE_WIDTH),
    PICTURE(mEnterRightHalfImage, KEY_PICTURE_WIDTH),
    PICTURE(mEscKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mCapsLockKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mCapsLockOnKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit1KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit2KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit3KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit4KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit5KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit6KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit7KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit8KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit9KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftedDigit0KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit1KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit2KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit3KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit4KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit5KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit6KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit7KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit8KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit9KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mDigit0KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF1KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF2KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF3KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF4KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF5KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF6KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF7KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF8KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF9KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF10KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF11KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mF12KeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mMinusKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mEqualsKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLeftBracketKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mRightBracketKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mSemicolonKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mQuoteKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mCommaKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPeriodKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPadPeriodKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mSlashKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mGraveKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mBackslashKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mShiftLatchedKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mCtrlKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mCtrlLatchedKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mAltKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mAltLatchedKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPadPlusKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPadMinusKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPadMultiplyKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPadDivideKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mKeyPieceLeftImage, KEY_PICTURE_WIDTH),
    PICTURE(mKeyPieceMiddleImage, KEY_PICTURE_WIDTH),
    PICTURE(mKeyPieceRightImage, KEY_PICTURE_WIDTH),
    PICTURE(mPageDownKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mPageUpKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mNumbersToggleKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mLettersToggleKeyImage, KEY_PICTURE_WIDTH),
    PICTURE(mBlankKeyImage, KEY_PICTURE_WIDTH),
};

#undef PICTURE

constexpr UINTN kScale = 4;
constexpr UINTN kColumns = 8;
constexpr UINTN kPadding = 12;
constexpr UINTN kLabelHeight = 16;
// Every picture fits a 56 x 40 slot.
constexpr UINTN kSlotWidth = 56 * kScale + 2 * kPadding;
constexpr UINTN kSlotHeight = 40 * kScale + kLabelHeight + 2 * kPadding;

struct SHEET {
  UINTN Width;
  UINTN Height;
  std::vector<uint8_t> Rgb;

  void Put(UINTN X, UINTN Y, uint8_t R, uint8_t G, uint8_t B) {
    if (X < Width && Y < Height) {
      uint8_t *P = &Rgb[(Y * Width + X) * 3];
      P[0] = R;
      P[1] = G;
      P[2] = B;
    }
  }
};

// Writes Text with the pictures' own main font, one sheet pixel per mask cell;
// characters the font lacks are left as gaps.
void DrawLabel(SHEET &Sheet, const std::string &Text, UINTN X, UINTN Y) {
  for (char C : Text) {
    const KEY_GLYPH *Glyph = nullptr;
    for (UINTN I = 0; I < mMainFont.Count; I++) {
      if (mMainFont.Glyphs[I].Code == C) {
        Glyph = &mMainFont.Glyphs[I];
      }
    }
    if (Glyph == nullptr) {
      X += 4;
      continue;
    }
    const UINTN Width = std::string(Glyph->Mask).size() / mMainFont.Height;
    const UINTN Drop = (C >= 'a' && C <= 'z') ? mMainFont.LowerDrop : 0;
    for (UINTN Row = 0; Row < mMainFont.Height; Row++) {
      for (UINTN Column = 0; Column < Width; Column++) {
        if (Glyph->Mask[Row * Width + Column] == '#') {
          Sheet.Put(X + Column, Y + Drop + Row, 0x10, 0x10, 0x10);
        }
      }
    }
    X += Width + 1;
  }
}

// The label of a picture: its name without the "m" and the "KeyImage" or "Image" ending.
std::string ShortName(const char *Name) {
  std::string Text = Name + 1;
  for (const char *Ending : {"KeyImage", "Image"}) {
    const std::string End = Ending;
    if (Text.size() > End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0) {
      Text.erase(Text.size() - End.size());
      break;
    }
  }
  return Text;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const UINTN Count = sizeof(kPictures) / sizeof(kPictures[0]);
  const UINTN Rows = (Count + kColumns - 1) / kColumns;
  SHEET Sheet{kColumns * kSlotWidth, Rows * kSlotHeight, {}};
  // A mid grey, so that the near-black key frames and the white inverted frames both show.
  Sheet.Rgb.assign(Sheet.Width * Sheet.Height * 3, 0x90);

  for (UINTN Index = 0; Index < Count; Index++) {
    const SHEET_PICTURE &Picture = kPictures[Index];
    const UINTN SlotX = (Index % kColumns) * kSlotWidth + kPadding;
    const UINTN SlotY = (Index / kColumns) * kSlotHeight + kPadding;
    DrawLabel(Sheet, std::to_string(Index + 1) + " " + ShortName(Picture.Name), SlotX, SlotY);
    for (UINTN Y = 0; Y < Picture.Height * kScale; Y++) {
      for (UINTN X = 0; X < Picture.Width * kScale; X++) {
        const KEY_CAP_IMAGE &P = Picture.Pixels[(Y / kScale) * Picture.Width + X / kScale];
        Sheet.Put(SlotX + X, SlotY + kLabelHeight + Y, P.Red, P.Green, P.Blue);
      }
    }
  }

  if (!SimLayouts::WritePng(argv[1], Sheet.Rgb, static_cast<uint32_t>(Sheet.Width),
                            static_cast<uint32_t>(Sheet.Height))) {
    std::fprintf(stderr, "osk_contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
