// Writes a contact sheet of every stored key and button picture, in
// catalogue order, each enlarged and labelled with its name, as one PNG.
//
//   osk_contact_sheet OUTPUT.png
#include "KeyMap.h"
#include "render/KeyDrawing.h"
#include "PngWriter.h"
#include "render/pictures/KeyGlyphs.h"
#include "render/pictures/KeyPictureCatalogue.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The largest width (Wide) or height of the stored pictures: one slot size fits them all.
constexpr UINTN LargestSide(bool Wide) {
  UINTN Largest = 0;
  for (const KEY_PICTURE_INFO &Picture : mKeyPictureCatalogue) {
    const UINTN Side = Wide ? Picture.Width : Picture.Height;
    Largest = Side > Largest ? Side : Largest;
  }
  return Largest;
}

constexpr UINTN kScale = 4;
constexpr UINTN kColumns = 8;
constexpr UINTN kPadding = 12;
constexpr UINTN kLabelHeight = 16;
constexpr UINTN kSlotWidth = LargestSide(true) * kScale + 2 * kPadding;
constexpr UINTN kSlotHeight = LargestSide(false) * kScale + kLabelHeight + 2 * kPadding;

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
  const UINTN Rows = (KEY_PICTURE_COUNT + kColumns - 1) / kColumns;
  SHEET Sheet{kColumns * kSlotWidth, Rows * kSlotHeight, {}};
  // A mid grey, so that the near-black key frames and the white inverted frames both show.
  Sheet.Rgb.assign(Sheet.Width * Sheet.Height * 3, 0x90);

  for (UINTN Index = 0; Index < KEY_PICTURE_COUNT; Index++) {
    const KEY_PICTURE_INFO &Picture = mKeyPictureCatalogue[Index];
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
