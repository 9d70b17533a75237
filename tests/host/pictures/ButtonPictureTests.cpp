// The three 54 x 40 button pictures: size, palette, the bands row by row and
// where their legends sit.
#include "KeyMap.h"
#include "PictureTestSupport.h"
#include "render/pictures/KeyPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace PictureTest;

// What a row holds across columns 2..51.
enum ROW_KIND { Dark, Light, Panel };

// Builds the row kinds: dark, light, panel rows 4..PanelLast, dark, dark,
// light, light, then the given tail.
std::vector<ROW_KIND> BandRows(UINTN PanelLast, std::vector<ROW_KIND> Tail) {
  std::vector<ROW_KIND> Rows = {Dark, Dark, Light, Light};
  while (Rows.size() <= PanelLast)
    Rows.push_back(Panel);
  for (ROW_KIND Kind : {Dark, Dark, Light, Light})
    Rows.push_back(Kind);
  for (ROW_KIND Kind : Tail)
    Rows.push_back(Kind);
  return Rows;
}

const std::vector<BOX> kKeyboardKeys = {
    {6, 7, 11, 12},  {15, 7, 20, 12},  {24, 7, 29, 12},  {33, 7, 38, 12},  {42, 7, 47, 12},
    {6, 17, 13, 22}, {16, 17, 21, 22}, {24, 17, 29, 22}, {32, 17, 37, 22}, {40, 17, 47, 22},
    {6, 27, 11, 32}, {18, 27, 35, 32}, {42, 27, 47, 32},
};

// What the catalogue says a button picture is.
struct BUTTON_EXPECTATION {
  std::vector<ROW_KIND> Rows;
  PIXEL Legend;
  std::vector<BOX> Boxes;
  bool SolidBoxes;
};

// The expectations by picture name.
const std::map<std::string, BUTTON_EXPECTATION> &ButtonExpectations() {
  static const std::map<std::string, BUTTON_EXPECTATION> Expectations = {
      // The Esc button's last row repeats its top row.
      {"mEscButtonImage", {BandRows(34, {Dark}), kCream, {{11, 8, 18, 30}, {23, 14, 30, 30}, {35, 14, 42, 30}}, false}},
      {"mKeyboardButtonActiveImage", {BandRows(35, {}), kGreen, kKeyboardKeys, true}},
      {"mKeyboardButtonInactiveImage", {BandRows(35, {}), kCream, kKeyboardKeys, true}},
  };
  return Expectations;
}

typedef PICTURE_CASE<BUTTON_EXPECTATION> BUTTON;

// The listed pictures with their expectations, in list order.
const std::vector<BUTTON> &Buttons() {
  static const std::vector<BUTTON> Cases = ListedCases(ButtonExpectations());
  return Cases;
}

class ButtonPicture : public ::testing::TestWithParam<BUTTON> {
 protected:
  const PIXEL &At(UINTN X, UINTN Y) const { return GetParam().Pixels[Y * BUTTON_WIDTH + X]; }
  bool InBox(UINTN X, UINTN Y) const {
    for (const BOX &Box : GetParam().Boxes) {
      if (Box.Contains(X, Y))
        return true;
    }
    return false;
  }
};

TEST_P(ButtonPicture, Is54By40WithAColourForEveryRow) {
  EXPECT_EQ(GetParam().Bytes, BUTTON_WIDTH * BUTTON_HEIGHT * sizeof(PIXEL));
  EXPECT_EQ(GetParam().Rows.size(), BUTTON_HEIGHT);
}

// Side columns on every row, then the band of each row across columns 2..51;
// on panel rows a light band beside the panel and the panel, carrying the legend.
TEST_P(ButtonPicture, BandsRowByRow) {
  const BUTTON &Case = GetParam();
  ASSERT_EQ(Case.Rows.size(), BUTTON_HEIGHT);
  for (UINTN Y = 0; Y < BUTTON_HEIGHT; Y++) {
    for (UINTN X = 0; X < BUTTON_WIDTH; X++) {
      const PIXEL &P = At(X, Y);
      SCOPED_TRACE("column " + std::to_string(X) + ", row " + std::to_string(Y) + " " + ColorName(P));
      ASSERT_EQ(P.Reserved, 0);
      if (X <= 1 || X >= 52) {
        ASSERT_TRUE(Same(P, kSide));
      } else if (Case.Rows[Y] == Dark) {
        ASSERT_TRUE(Same(P, kDark));
      } else if (Case.Rows[Y] == Light || X <= 3 || X >= 50) {
        ASSERT_TRUE(Same(P, kLight));
      } else if (!InBox(X, Y)) {
        ASSERT_TRUE(Same(P, kPanel));
      } else if (Case.SolidBoxes) {
        ASSERT_TRUE(Same(P, Case.Legend));
      } else {
        ASSERT_TRUE(Same(P, Case.Legend) || Same(P, kPanel));
      }
    }
  }
}

TEST_P(ButtonPicture, EveryLegendBoxHoldsLegend) {
  for (const BOX &Box : GetParam().Boxes) {
    UINTN Count = 0;
    for (UINTN Y = Box.Y0; Y <= Box.Y1; Y++) {
      for (UINTN X = Box.X0; X <= Box.X1; X++) {
        Count += Same(At(X, Y), GetParam().Legend) ? 1 : 0;
      }
    }
    EXPECT_GT(Count, 20u) << "box " << Box.X0 << ".." << Box.X1 << " x " << Box.Y0 << ".." << Box.Y1;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ButtonPicture, ::testing::ValuesIn(Buttons()), CaseName<BUTTON_EXPECTATION>);

// The cases come from the picture list: a button the list gains without an
// expectation, or one the list loses, must not go unchecked.
TEST(ButtonPictureList, EveryButtonIsExpectedAndEveryExpectationListed) {
  ExpectListAndExpectationsAgree(ButtonExpectations(), BUTTON_WIDTH);
}

// The Esc button ends dark, dark, light, light, then a row like its top row;
// the keyboard button ends dark, dark, light, light.
TEST(ButtonPictureEnds, LastRowsOfEachButton) {
  const auto RowIs = [](const KEY_CAP_IMAGE *Picture, UINTN Y, const PIXEL &Band) {
    for (UINTN X = 2; X <= 51; X++) {
      if (!Same(Picture[Y * BUTTON_WIDTH + X], Band))
        return false;
    }
    return true;
  };
  const PIXEL EscTail[] = {kDark, kDark, kLight, kLight, kDark};
  for (UINTN I = 0; I < 5; I++) {
    EXPECT_TRUE(RowIs(mEscButtonImage, 35 + I, EscTail[I])) << "Esc row " << 35 + I;
  }
  EXPECT_EQ(std::memcmp(&mEscButtonImage[39 * BUTTON_WIDTH], &mEscButtonImage[0], BUTTON_WIDTH * sizeof(PIXEL)), 0);
  const PIXEL KeyboardTail[] = {kDark, kDark, kLight, kLight};
  for (const KEY_CAP_IMAGE *Picture : {mKeyboardButtonActiveImage, mKeyboardButtonInactiveImage}) {
    for (UINTN I = 0; I < 4; I++) {
      EXPECT_TRUE(RowIs(Picture, 36 + I, KeyboardTail[I])) << "keyboard row " << 36 + I;
    }
    EXPECT_FALSE(RowIs(Picture, 35, kDark));
  }
}

}  // namespace
