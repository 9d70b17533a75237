// The stored key pictures: sizes, colours, the anatomy of a key picture
// (frame, face, legend boxes, drawn centre), the open sides of the pieces and
// the inverted looks, checked pixel by pixel on every key picture of the
// picture list against what the catalogue says it must be.
#include "KeyMap.h"
#include "PictureTestSupport.h"
#include "render/pictures/KeyPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace PictureTest;

enum LOOK { Normal, Inverted };
enum OPEN : UINT8 { Closed = 0, OpenLeft = 1, OpenRight = 2, OpenBoth = 3 };

// What the catalogue says a key picture is.
struct KEY_EXPECTATION {
  UINTN Height;  // rows as the catalogue gives them
  LOOK Look;
  UINT8 Open;
  bool Drawn;               // reaches the screen through a key cell
  std::vector<BOX> Legend;  // every legend pixel lies in one of these; each holds some
};

// A key picture drawn in a layout cell, normal look, closed frame.
KEY_EXPECTATION Drawn(std::vector<BOX> Legend, UINTN Height = 38) { return {Height, Normal, Closed, true, Legend}; }

// A word key (CAP, ESC, ENT, Shift, Ctrl, Alt): one line on rows 16..21.
KEY_EXPECTATION Word(UINTN Left, UINTN Right, LOOK Look, UINTN Height = 38) {
  return {Height, Look, Closed, true, {BOX{Left, 16, Right, 21}}};
}

// The expectations by picture name; the families are named by their pattern.
const std::map<std::string, KEY_EXPECTATION> &KeyExpectations() {
  static const std::map<std::string, KEY_EXPECTATION> Expectations = [] {
    std::map<std::string, KEY_EXPECTATION> E;
    const auto Add = [&E](std::vector<std::string> Names, const KEY_EXPECTATION &Expected) {
      for (const std::string &Name : Names) {
        if (!E.emplace(Name, Expected).second) {
          throw std::logic_error(Name + " is expected twice");
        }
      }
    };
    for (char Letter = 'A'; Letter <= 'Z'; Letter++) {
      Add({std::string("mLetter") + Letter + "KeyImage"}, Drawn({BOX{7, 7, 20, 15}, BOX{16, 22, 24, 30}}));
    }
    for (char Digit = '0'; Digit <= '9'; Digit++) {
      Add({std::string("mShiftedDigit") + Digit + "KeyImage"}, Drawn({BOX{7, 7, 14, 15}, BOX{16, 22, 24, 30}}));
      Add({std::string("mDigit") + Digit + "KeyImage"}, Drawn({BOX{11, 14, 20, 22}}));
    }
    for (int Number = 1; Number <= 12; Number++) {
      Add({"mF" + std::to_string(Number) + "KeyImage"}, Drawn({BOX{6, 14, 25, 23}}, Number == 4 ? 37 : 38));
    }
    Add({"mMinusKeyImage", "mEqualsKeyImage", "mLeftBracketKeyImage", "mRightBracketKeyImage", "mSemicolonKeyImage",
         "mQuoteKeyImage", "mCommaKeyImage", "mPeriodKeyImage", "mSlashKeyImage", "mGraveKeyImage",
         "mBackslashKeyImage"},
        Drawn({BOX{7, 7, 15, 17}, BOX{7, 21, 17, 30}}));
    Add({"mPadPlusKeyImage", "mPadMinusKeyImage", "mPadMultiplyKeyImage", "mPadDivideKeyImage"},
        Drawn({BOX{7, 8, 15, 15}}));
    Add({"mPadPeriodKeyImage"}, Drawn({BOX{14, 17, 16, 19}}));
    Add({"mUpKeyImage", "mDownKeyImage"}, Drawn({BOX{11, 11, 20, 26}}));
    Add({"mLeftKeyImage", "mRightKeyImage"}, Drawn({BOX{8, 14, 23, 23}}));
    Add({"mBackspaceKeyImage"}, Drawn({BOX{5, 12, 26, 16}, BOX{6, 19, 23, 26}}));
    Add({"mBackspacePieceImage"}, {38, Normal, OpenBoth, true, {BOX{5, 12, 26, 16}, BOX{6, 19, 23, 26}}});
    Add({"mEnterKeyImage", "mEscKeyImage", "mCapsLockKeyImage"}, Word(5, 26, Normal));
    Add({"mCapsLockOnKeyImage"}, Word(5, 26, Inverted));
    Add({"mEnterLeftHalfImage"}, {38, Normal, OpenRight, false, {BOX{0, 16, 31, 21}}});
    Add({"mEnterRightHalfImage"}, {38, Normal, OpenLeft, false, {BOX{0, 16, 31, 21}}});
    Add({"mShiftKeyImage"}, Word(5, 26, Normal, 39));
    Add({"mShiftLatchedKeyImage"}, Word(5, 26, Inverted, 39));
    Add({"mCtrlKeyImage"}, Word(7, 24, Normal, 39));
    Add({"mCtrlLatchedKeyImage"}, Word(7, 24, Inverted, 39));
    Add({"mAltKeyImage"}, Word(7, 24, Normal));
    Add({"mAltLatchedKeyImage"}, Word(7, 24, Inverted));
    Add({"mKeyPieceLeftImage"}, {38, Normal, OpenRight, true, {}});
    Add({"mKeyPieceMiddleImage"}, {38, Normal, OpenBoth, true, {}});
    Add({"mKeyPieceRightImage"}, {38, Normal, OpenLeft, true, {}});
    Add({"mPageDownKeyImage", "mPageUpKeyImage"}, Drawn({BOX{9, 7, 22, 29}}));
    Add({"mNumbersToggleKeyImage"}, Drawn({BOX{7, 12, 25, 18}}));
    Add({"mLettersToggleKeyImage"}, Drawn({BOX{5, 13, 25, 19}}));
    Add({"mBlankKeyImage"}, {38, Normal, Closed, false, {}});
    return E;
  }();
  return Expectations;
}

typedef PICTURE_CASE<KEY_EXPECTATION> KEY_CASE;

// The listed pictures with their expectations, in list order.
const std::vector<KEY_CASE> &KeyCases() {
  static const std::vector<KEY_CASE> Cases = ListedCases(KeyExpectations());
  return Cases;
}

struct LOOK_COLORS {
  PIXEL Frame, Face, Legend;
};
LOOK_COLORS ColorsOf(LOOK Look) {
  if (Look == Inverted) {
    return {kHighlight, kLegend, kFace};
  }
  return {kBorder, kFace, kLegend};
}

class KeyPicture : public ::testing::TestWithParam<KEY_CASE> {
 protected:
  const PIXEL &At(UINTN X, UINTN Y) const { return GetParam().Pixels[Y * KEY_PICTURE_WIDTH + X]; }
  // The last frame row at the bottom: two rows, one for the 37-row F4.
  UINTN BottomFrameRows() const { return GetParam().Height == 37 ? 1 : 2; }
  bool InLegendBox(UINTN X, UINTN Y) const {
    for (const BOX &Box : GetParam().Legend) {
      if (Box.Contains(X, Y))
        return true;
    }
    return false;
  }
};

TEST_P(KeyPicture, StoredSizeIs32PixelsWideAndTheCatalogueHeight) {
  EXPECT_EQ(GetParam().Bytes, KEY_PICTURE_WIDTH * GetParam().Height * sizeof(PIXEL));
}

TEST_P(KeyPicture, UsesOnlyTheFourKeyColoursWithReservedZero) {
  const UINTN Count = GetParam().Bytes / sizeof(PIXEL);
  for (UINTN I = 0; I < Count; I++) {
    const PIXEL &P = GetParam().Pixels[I];
    ASSERT_EQ(P.Reserved, 0) << "pixel " << I;
    ASSERT_TRUE(Same(P, kBorder) || Same(P, kFace) || Same(P, kLegend) || Same(P, kHighlight))
        << "pixel " << I << " " << ColorName(P);
  }
}

// Frame where the anatomy puts it, face inside, legend only inside the
// catalogue's boxes; an open side carries the face to the edge. Only columns
// 4..27 of rows 4..33 reach the screen, so a drawn picture keeps its whole
// legend there.
TEST_P(KeyPicture, FrameFaceAndLegendSitWhereTheAnatomySays) {
  const KEY_CASE &Case = GetParam();
  const LOOK_COLORS Colors = ColorsOf(Case.Look);
  const UINTN FaceLastRow = Case.Height - 1 - BottomFrameRows();
  const BOX Centre = {4, 4, 27, 33};
  for (UINTN Y = 0; Y < Case.Height; Y++) {
    for (UINTN X = 0; X < KEY_PICTURE_WIDTH; X++) {
      const bool LeftFrame = X <= 1 && !(Case.Open & OpenLeft);
      const bool RightFrame = X >= 30 && !(Case.Open & OpenRight);
      const bool Frame = Y <= 1 || Y > FaceLastRow || LeftFrame || RightFrame;
      const PIXEL &P = At(X, Y);
      SCOPED_TRACE("column " + std::to_string(X) + ", row " + std::to_string(Y) + " " + ColorName(P));
      if (Frame) {
        ASSERT_TRUE(Same(P, Colors.Frame));
      } else if (InLegendBox(X, Y) && (!Case.Drawn || Centre.Contains(X, Y))) {
        ASSERT_TRUE(Same(P, Colors.Face) || Same(P, Colors.Legend));
      } else {
        ASSERT_TRUE(Same(P, Colors.Face));
      }
    }
  }
}

TEST_P(KeyPicture, EveryLegendBoxHoldsLegend) {
  const LOOK_COLORS Colors = ColorsOf(GetParam().Look);
  for (const BOX &Box : GetParam().Legend) {
    UINTN Count = 0;
    for (UINTN Y = Box.Y0; Y <= Box.Y1; Y++) {
      for (UINTN X = Box.X0; X <= Box.X1; X++) {
        Count += Same(At(X, Y), Colors.Legend) ? 1 : 0;
      }
    }
    EXPECT_GT(Count, 3u) << "box " << Box.X0 << ".." << Box.X1 << " x " << Box.Y0 << ".." << Box.Y1;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, KeyPicture, ::testing::ValuesIn(KeyCases()), CaseName<KEY_EXPECTATION>);

// The cases come from the picture list: a key picture the list gains without
// an expectation, or one the list loses, must not go unchecked.
TEST(KeyPictureList, EveryKeyPictureIsExpectedAndEveryExpectationListed) {
  ExpectListAndExpectationsAgree(KeyExpectations(), KEY_PICTURE_WIDTH);
}

// The joined-piece test reads (30, 4) and (0, 4): face means open.
TEST(KeyPictureJoin, TestPixelsTellTheOpenSides) {
  struct JOIN_CASE {
    const char *Name;
    const KEY_CAP_IMAGE *Pixels;
    bool LeftOpen, RightOpen;
  };
  const JOIN_CASE Cases[] = {
      {"mKeyPieceLeftImage", mKeyPieceLeftImage, false, true},
      {"mKeyPieceMiddleImage", mKeyPieceMiddleImage, true, true},
      {"mKeyPieceRightImage", mKeyPieceRightImage, true, false},
      {"mBackspacePieceImage", mBackspacePieceImage, true, true},
      {"mBackspaceKeyImage", mBackspaceKeyImage, false, false},
  };
  for (const JOIN_CASE &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const PIXEL &Left = Case.Pixels[4 * KEY_PICTURE_WIDTH + 0];
    const PIXEL &Right = Case.Pixels[4 * KEY_PICTURE_WIDTH + 30];
    EXPECT_TRUE(Same(Left, Case.LeftOpen ? kFace : kBorder)) << ColorName(Left);
    EXPECT_TRUE(Same(Right, Case.RightOpen ? kFace : kBorder)) << ColorName(Right);
  }
}

// The lit and latched pictures are their normal pictures with frame, face and
// legend colours exchanged, pixel for pixel.
TEST(KeyPictureInverted, AreTheNormalPicturesWithSwappedColours) {
  struct PAIR {
    const char *Name;
    const KEY_CAP_IMAGE *Normal;
    const KEY_CAP_IMAGE *Inverted;
    UINTN Height;
  };
  const PAIR Pairs[] = {
      {"CapsLock", mCapsLockKeyImage, mCapsLockOnKeyImage, 38},
      {"Shift", mShiftKeyImage, mShiftLatchedKeyImage, 39},
      {"Ctrl", mCtrlKeyImage, mCtrlLatchedKeyImage, 39},
      {"Alt", mAltKeyImage, mAltLatchedKeyImage, 38},
  };
  for (const PAIR &Pair : Pairs) {
    SCOPED_TRACE(Pair.Name);
    for (UINTN I = 0; I < KEY_PICTURE_WIDTH * Pair.Height; I++) {
      const PIXEL &N = Pair.Normal[I];
      const PIXEL Expected = Same(N, kBorder) ? kHighlight : Same(N, kFace) ? kLegend : kFace;
      ASSERT_TRUE(Same(Pair.Inverted[I], Expected)) << "pixel " << I << " " << ColorName(Pair.Inverted[I]);
    }
  }
}

TEST(KeyPictureSpecial, PadPointIsAFivePixelDot) {
  UINTN Count = 0;
  for (UINTN I = 0; I < KEY_PICTURE_WIDTH * KEY_PICTURE_HEIGHT; I++) {
    Count += Same(mPadPeriodKeyImage[I], kLegend) ? 1 : 0;
  }
  EXPECT_EQ(Count, 5u);
  EXPECT_TRUE(Same(mPadPeriodKeyImage[18 * KEY_PICTURE_WIDTH + 15], kLegend));
}

TEST(KeyPictureSpecial, EnterLegendIsFaceWithEnterInItsBox) {
  ASSERT_EQ(sizeof(mEnterLegendImage), ENTER_LEGEND_WIDTH * ENTER_LEGEND_HEIGHT * sizeof(PIXEL));
  const BOX Text = {9, 12, 46, 17};
  UINTN Legend = 0;
  for (UINTN Y = 0; Y < ENTER_LEGEND_HEIGHT; Y++) {
    for (UINTN X = 0; X < ENTER_LEGEND_WIDTH; X++) {
      const PIXEL &P = mEnterLegendImage[Y * ENTER_LEGEND_WIDTH + X];
      SCOPED_TRACE("column " + std::to_string(X) + ", row " + std::to_string(Y) + " " + ColorName(P));
      ASSERT_EQ(P.Reserved, 0);
      if (Same(P, kLegend)) {
        ASSERT_TRUE(Text.Contains(X, Y));
        Legend++;
      } else {
        ASSERT_TRUE(Same(P, kFace));
      }
    }
  }
  // Five letters of 2-pixel strokes fill more than a thin line would.
  EXPECT_GT(Legend, 5u * 12u);
  // The text starts and ends at the box's edges.
  bool FirstColumn = false, LastColumn = false;
  for (UINTN Y = Text.Y0; Y <= Text.Y1; Y++) {
    FirstColumn |= Same(mEnterLegendImage[Y * ENTER_LEGEND_WIDTH + Text.X0], kLegend);
    LastColumn |= Same(mEnterLegendImage[Y * ENTER_LEGEND_WIDTH + Text.X1], kLegend);
  }
  EXPECT_TRUE(FirstColumn && LastColumn);
}

// The Enter halves, side by side, show the double-width key's legend where the
// wide key has it: the 56 x 30 legend at columns 4..59, rows 4..33.
TEST(KeyPictureSpecial, EnterHalvesShowTheTwoHalvesOfTheWideLegend) {
  for (UINTN Y = 0; Y < ENTER_LEGEND_HEIGHT; Y++) {
    for (UINTN X = 0; X < ENTER_LEGEND_WIDTH; X++) {
      const UINTN WideX = X + 4;
      const KEY_CAP_IMAGE *Half = WideX < KEY_PICTURE_WIDTH ? mEnterLeftHalfImage : mEnterRightHalfImage;
      const PIXEL &P = Half[(Y + 4) * KEY_PICTURE_WIDTH + WideX % KEY_PICTURE_WIDTH];
      ASSERT_EQ(Same(P, kLegend), Same(mEnterLegendImage[Y * ENTER_LEGEND_WIDTH + X], kLegend))
          << "wide column " << WideX << ", row " << Y + 4;
    }
  }
}

// The middle piece of the three-cell Backspace shows the one-cell key's
// legend: the drawn centres of the two pictures are the same.
TEST(KeyPictureSpecial, BackspacePieceShowsTheBackspaceLegend) {
  for (UINTN Y = 4; Y <= 33; Y++) {
    for (UINTN X = 4; X <= 27; X++) {
      const UINTN I = Y * KEY_PICTURE_WIDTH + X;
      ASSERT_TRUE(Same(mBackspacePieceImage[I], mBackspaceKeyImage[I])) << "column " << X << ", row " << Y;
    }
  }
}

// No two names share a picture: a copy slip would give two keys one legend.
TEST(KeyPictureSpecial, EveryPictureDiffersFromEveryOther) {
  const std::vector<KEY_CASE> &Cases = KeyCases();
  for (size_t A = 0; A < Cases.size(); A++) {
    for (size_t B = A + 1; B < Cases.size(); B++) {
      if (Cases[A].Bytes == Cases[B].Bytes) {
        EXPECT_NE(std::memcmp(Cases[A].Pixels, Cases[B].Pixels, Cases[A].Bytes), 0)
            << Cases[A].Name << " and " << Cases[B].Name;
      }
    }
  }
}

}  // namespace
