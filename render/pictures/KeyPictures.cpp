// The driver's key and button pictures. Each array of the picture list is
// painted at compile time by the builder call its entry names (builders
// below) and stored as raw pixels; only rows 4..33 and columns 4..27 of a
// key picture reach the screen, so every legend sits inside that centre.
#include "render/pictures/KeyPictures.h"

#include "render/pictures/KeyPictureBuilder.h"

namespace KeyArt {
namespace {

typedef PICTURE<KEY_PICTURE_WIDTH, KEY_PICTURE_HEIGHT> KEY_38;

// A key with one legend at the top left and one at the bottom right, as on
// the letter keys and the digit keys of the top row.
constexpr KEY_38 CornerPairKey(CHAR8 TopLeft, CHAR8 BottomRight, UINTN TopLeftWidth) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  Require(GlyphWidth(mMainFont, TopLeft) <= TopLeftWidth && GlyphWidth(mMainFont, BottomRight) <= 9);
  DrawGlyph(P, mMainFont, TopLeft, 7, 7, KEY_LEGEND_COLOR);
  DrawGlyph(P, mMainFont, BottomRight, 25 - GlyphWidth(mMainFont, BottomRight), 22, KEY_LEGEND_COLOR);
  return P;
}

// A letter key: the capital at the top left, the small letter at the bottom right.
constexpr KEY_38 LetterKey(CHAR8 Capital) {
  return CornerPairKey(Capital, static_cast<CHAR8>(Capital - 'A' + 'a'), 14);
}

// A digit key of the top row: the shifted symbol at the top left, the digit at the bottom right.
constexpr KEY_38 ShiftedDigitKey(CHAR8 Symbol, CHAR8 Digit) { return CornerPairKey(Symbol, Digit, 8); }

// A symbol key: the shifted symbol above the unshifted one, both at the left.
constexpr KEY_38 SymbolPairKey(CHAR8 Shifted, CHAR8 Unshifted) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  Require(GlyphWidth(mMainFont, Shifted) <= 9 && GlyphWidth(mMainFont, Unshifted) <= 11);
  // The underscore hangs below the other symbols' baseline, on the last row
  // of the upper box, so that it cannot pass for a second minus.
  DrawGlyph(P, mMainFont, Shifted, 7, Shifted == '_' ? 9 : 7, KEY_LEGEND_COLOR);
  DrawGlyph(P, mMainFont, Unshifted, 7, 22, KEY_LEGEND_COLOR);
  return P;
}

// A key with one line of text centred between columns Left and Right, from row Top.
template <UINTN H = KEY_PICTURE_HEIGHT>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> TextKey(const KEY_FONT &Font, const CHAR8 *Text, UINTN Gap, UINTN Left,
                                                UINTN Right, UINTN Top, const KEY_LOOK &Look = kNormalLook,
                                                UINTN BottomFrame = 2) {
  PICTURE<KEY_PICTURE_WIDTH, H> P = KeyBase<H>(Look, 0, BottomFrame);
  DrawTextCentred(P, Font, Text, Gap, Left, Right, Top, Look.Legend);
  return P;
}

// A digit alone, centred.
constexpr KEY_38 DigitKey(CHAR8 Digit) {
  const CHAR8 Text[] = {Digit, 0};
  return TextKey(mMainFont, Text, 0, 11, 20, 14);
}

// A function key legend, centred; F4 is stored with a one-row bottom frame.
template <UINTN H = KEY_PICTURE_HEIGHT>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> FunctionKey(const CHAR8 *Text) {
  return TextKey<H>(mMainFont, Text, 1, 6, 25, 14, kNormalLook, H == 37 ? 1 : 2);
}

// The word keys (CAP, ESC, ENT, Shift, Ctrl, Alt): one line of the small font on rows 16..21.
template <UINTN H = KEY_PICTURE_HEIGHT>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> WordKey(const CHAR8 *Text, UINTN Gap, UINTN Left, UINTN Right,
                                                const KEY_LOOK &Look) {
  return TextKey<H>(mSmallFont, Text, Gap, Left, Right, 16, Look);
}

// A key without legend: the blank key, or a piece open on the sides Open names.
constexpr KEY_38 PlainKey(UINT8 Open) { return KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, Open); }

// A keypad operator at the top left.
constexpr KEY_38 PadSymbolKey(CHAR8 Symbol) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  DrawGlyph(P, mPadFont, Symbol, 7, 8, KEY_LEGEND_COLOR);
  return P;
}

// The keypad point: a five-pixel dot around (15, 18).
constexpr KEY_38 PadPeriodKey() {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  FillBox(P, 15, 17, 15, 19, KEY_LEGEND_COLOR);
  FillBox(P, 14, 18, 16, 18, KEY_LEGEND_COLOR);
  return P;
}

// An arrow key: the arrows that point up and down run through rows 11..26 on
// columns 15..16, the others through columns 8..23 on rows 18..19.
constexpr KEY_38 ArrowKey(ARROW_DIRECTION Direction) {
  struct ARROW_PLACE {
    UINT8 Tip;
    UINT8 Tail;
    UINT8 Across;
  };
  // By ARROW_DIRECTION: up, down, left, right.
  constexpr ARROW_PLACE kPlaces[] = {{11, 26, 15}, {26, 11, 15}, {8, 23, 18}, {23, 8, 18}};
  const ARROW_PLACE &Place = kPlaces[Direction];
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  DrawArrow(P, Direction, Place.Tip, Place.Tail, Place.Across, 5, KEY_LEGEND_COLOR);
  return P;
}

// Backspace: "BKS" over a left arrow; the piece of a three-cell Backspace is open on both sides.
constexpr KEY_38 BackspaceKey(UINT8 Open) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, Open);
  DrawTextCentred(P, mSmallCapitalFont, "BKS", 2, 5, 26, 12, KEY_LEGEND_COLOR);
  DrawArrow(P, ArrowLeft, 6, 23, 22, 4, KEY_LEGEND_COLOR);
  return P;
}

// Page Up and Page Down: two lines, "Pg" over "Up" or "Dn".
constexpr KEY_38 PageKey(const CHAR8 *SecondLine) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  DrawTextCentred(P, mMainFont, "Pg", 1, 9, 22, 7, KEY_LEGEND_COLOR);
  DrawTextCentred(P, mMainFont, SecondLine, 1, 9, 22, 19, KEY_LEGEND_COLOR);
  return P;
}

// The legend of the double-width Enter: "ENTER" on a face without frame.
constexpr PICTURE<ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT> EnterLegend() {
  PICTURE<ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT> P{};
  FillBox(P, 0, 0, ENTER_LEGEND_WIDTH - 1, ENTER_LEGEND_HEIGHT - 1, KEY_FACE_COLOR);
  DrawTextCentred(P, mSmallFont, "ENTER", 2, 9, 46, 12, KEY_LEGEND_COLOR);
  return P;
}

// One half of a two-cell Enter key as it looks whole: the wide key with the
// Enter legend at its centre, cut at the join.
constexpr KEY_38 EnterHalf(bool RightHalf) {
  constexpr PICTURE<ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT> Legend = EnterLegend();
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, RightHalf ? kOpenLeft : kOpenRight);
  const UINTN First = RightHalf ? KEY_PICTURE_WIDTH : 0;
  for (UINTN Y = 0; Y < ENTER_LEGEND_HEIGHT; Y++) {
    for (UINTN X = 0; X < ENTER_LEGEND_WIDTH; X++) {
      const UINTN WideX = X + 4;
      if (WideX >= First && WideX < First + KEY_PICTURE_WIDTH) {
        P.Pixels[(Y + 4) * KEY_PICTURE_WIDTH + WideX - First] = Legend.Pixels[Y * ENTER_LEGEND_WIDTH + X];
      }
    }
  }
  return P;
}

typedef PICTURE<BUTTON_WIDTH, BUTTON_HEIGHT> BUTTON;

// The button frame: side columns, a dark and a light band above the panel,
// the panel on rows 4..PanelLastRow, a dark and a light band below it, and
// whatever rows remain like the top row.
constexpr BUTTON ButtonBase(UINTN PanelLastRow) {
  BUTTON P{};
  FillBox(P, 0, 0, BUTTON_WIDTH - 1, BUTTON_HEIGHT - 1, kButtonSide);
  FillBox(P, 2, 0, BUTTON_WIDTH - 3, BUTTON_HEIGHT - 1, kButtonDark);
  FillBox(P, 2, 2, BUTTON_WIDTH - 3, 3, kButtonLight);
  FillBox(P, 2, 4, BUTTON_WIDTH - 3, PanelLastRow, kButtonLight);
  FillBox(P, 4, 4, BUTTON_WIDTH - 5, PanelLastRow, kButtonPanel);
  FillBox(P, 2, PanelLastRow + 3, BUTTON_WIDTH - 3, PanelLastRow + 4, kButtonLight);
  return P;
}

// The Esc button: "Esc" in cream on the panel.
constexpr BUTTON EscButton() {
  BUTTON P = ButtonBase(34);
  DrawGlyph(P, mEscCapitalFont, 'E', 11, 8, kButtonCream);
  DrawGlyph(P, mEscSmallFont, 's', 23, 14, kButtonCream);
  DrawGlyph(P, mEscSmallFont, 'c', 35, 14, kButtonCream);
  return P;
}

// The keyboard button: a small keyboard of three key rows in the given colour.
constexpr BUTTON KeyboardButton(COLOR Keys) {
  struct KEY_SPAN {
    UINT8 Left;
    UINT8 Right;
  };
  constexpr KEY_SPAN kTopRow[] = {{6, 11}, {15, 20}, {24, 29}, {33, 38}, {42, 47}};
  constexpr KEY_SPAN kMiddleRow[] = {{6, 13}, {16, 21}, {24, 29}, {32, 37}, {40, 47}};
  constexpr KEY_SPAN kBottomRow[] = {{6, 11}, {18, 35}, {42, 47}};
  BUTTON P = ButtonBase(35);
  for (const KEY_SPAN &Key : kTopRow) {
    FillBox(P, Key.Left, 7, Key.Right, 12, Keys);
  }
  for (const KEY_SPAN &Key : kMiddleRow) {
    FillBox(P, Key.Left, 17, Key.Right, 22, Keys);
  }
  for (const KEY_SPAN &Key : kBottomRow) {
    FillBox(P, Key.Left, 27, Key.Right, 32, Keys);
  }
  return P;
}

}  // namespace
}  // namespace KeyArt

using namespace KeyArt;

KEY_PICTURE_LIST(KEY_PICTURE_DEFINITION)
