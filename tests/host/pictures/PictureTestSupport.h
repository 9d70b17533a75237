// Pixel helpers of the picture tests, and the join of their expectations with
// the picture catalogue: the cases come from the one picture list, and a
// listed picture without an expectation (or the reverse) fails.
#pragma once

#include "KeyMap.h"
#include "render/KeyDrawing.h"
#include "render/pictures/KeyPictureCatalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace PictureTest {

typedef EFI_GRAPHICS_OUTPUT_BLT_PIXEL PIXEL;

// The colours as bytes (Blue, Green, Red, Reserved), written out here rather
// than taken from the driver's constants, so that a wrong constant shows up
// as pictures of the wrong colour. The four key colours:
constexpr PIXEL kBorder = {0x01, 0x00, 0x00, 0};
constexpr PIXEL kFace = {0x41, 0x32, 0x32, 0};
constexpr PIXEL kLegend = {0xFE, 0xFF, 0xFF, 0};
constexpr PIXEL kHighlight = {0xFF, 0xFF, 0xFF, 0};
// and the button palette.
constexpr PIXEL kSide = {0xC9, 0xC5, 0xCB, 0};
constexpr PIXEL kDark = {0xB9, 0xB3, 0xBA, 0};
constexpr PIXEL kLight = {0xD9, 0xD7, 0xDC, 0};
constexpr PIXEL kPanel = {0x33, 0x00, 0x00, 0};
constexpr PIXEL kCream = {0xCC, 0xFF, 0xFF, 0};
constexpr PIXEL kGreen = {0x66, 0xCA, 0x33, 0};

// Columns X0..X1, rows Y0..Y1, inclusive.
struct BOX {
  UINTN X0, Y0, X1, Y1;
  bool Contains(UINTN X, UINTN Y) const { return X >= X0 && X <= X1 && Y >= Y0 && Y <= Y1; }
};

// Colour equality; Reserved is checked on its own.
inline bool Same(const PIXEL &A, const PIXEL &B) { return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red; }

// A pixel's colour for failure messages.
inline std::string ColorName(const PIXEL &P) {
  char Text[32];
  std::snprintf(Text, sizeof(Text), "(B %02X, G %02X, R %02X)", P.Blue, P.Green, P.Red);
  return Text;
}

// One test case: a listed picture with what the tests expect of it.
template <typename EXPECTATION>
struct PICTURE_CASE : EXPECTATION {
  const char *Name;
  const KEY_CAP_IMAGE *Pixels;
  size_t Bytes;  // sizeof the stored array
};

// The listed pictures that Expectations names, in list order.
template <typename EXPECTATION>
std::vector<PICTURE_CASE<EXPECTATION>> ListedCases(const std::map<std::string, EXPECTATION> &Expectations) {
  std::vector<PICTURE_CASE<EXPECTATION>> Cases;
  for (const KEY_PICTURE_INFO &Picture : mKeyPictureCatalogue) {
    const auto Entry = Expectations.find(Picture.Name);
    if (Entry != Expectations.end()) {
      Cases.push_back({Entry->second, Picture.Name, Picture.Pixels, Picture.Bytes});
    }
  }
  return Cases;
}

// A case by its picture name, in failure messages and in test names.
template <typename EXPECTATION>
void PrintTo(const PICTURE_CASE<EXPECTATION> &Case, std::ostream *Out) {
  *Out << Case.Name;
}
template <typename EXPECTATION>
std::string CaseName(const ::testing::TestParamInfo<PICTURE_CASE<EXPECTATION>> &Info) {
  return Info.param.Name;
}

// Every listed picture of the given width has an expectation, and every
// expectation names a listed picture of that width.
template <typename EXPECTATION>
void ExpectListAndExpectationsAgree(const std::map<std::string, EXPECTATION> &Expectations, UINTN Width) {
  std::map<std::string, UINTN> ListedWidth;
  for (const KEY_PICTURE_INFO &Picture : mKeyPictureCatalogue) {
    ListedWidth[Picture.Name] = Picture.Width;
    if (Picture.Width == Width) {
      EXPECT_EQ(Expectations.count(Picture.Name), 1u) << Picture.Name << " is listed but has no expectation";
    }
  }
  for (const auto &Entry : Expectations) {
    const auto Listed = ListedWidth.find(Entry.first);
    EXPECT_TRUE(Listed != ListedWidth.end() && Listed->second == Width)
        << Entry.first << " is expected " << Width << " pixels wide but not listed so";
  }
}

}  // namespace PictureTest
