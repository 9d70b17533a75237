// PNG encoder: chunks with CRC-32, a zlib stream with Adler-32, and a deflate
// block using the fixed Huffman codes. Matches are runs only (distance 1 or
// one pixel back), which the filtered rows of flat key art are full of.
#include "PngWriter.h"

#include <array>
#include <cstdio>

namespace SimLayouts {
namespace {

class BitWriter {
 public:
  void Put(uint32_t Bits, unsigned Count) {  // least significant bit first
    for (unsigned I = 0; I < Count; I++) {
      mByte |= ((Bits >> I) & 1u) << mUsed;
      if (++mUsed == 8) {
        Flush();
      }
    }
  }
  void PutReversed(uint32_t Code, unsigned Count) {  // Huffman codes: most significant bit first
    for (unsigned I = Count; I-- > 0;) {
      Put((Code >> I) & 1u, 1);
    }
  }
  std::vector<uint8_t> Finish() {
    if (mUsed != 0) {
      Flush();
    }
    return mBytes;
  }

 private:
  void Flush() {
    mBytes.push_back(mByte);
    mByte = 0;
    mUsed = 0;
  }
  std::vector<uint8_t> mBytes;
  uint8_t mByte = 0;
  unsigned mUsed = 0;
};

// Fixed literal/length code of Symbol 0..287.
void PutLiteralLength(BitWriter &Out, unsigned Symbol) {
  if (Symbol <= 143) {
    Out.PutReversed(0x30 + Symbol, 8);
  } else if (Symbol <= 255) {
    Out.PutReversed(0x190 + (Symbol - 144), 9);
  } else if (Symbol <= 279) {
    Out.PutReversed(Symbol - 256, 7);
  } else {
    Out.PutReversed(0xC0 + (Symbol - 280), 8);
  }
}

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

void PutMatch(BitWriter &Out, unsigned Length, unsigned Distance) {
  unsigned Code = 28;
  while (kLengthBase[Code] > Length) {
    Code--;
  }
  PutLiteralLength(Out, 257 + Code);
  Out.Put(Length - kLengthBase[Code], kLengthExtra[Code]);
  // Distances 1..4 are codes 0..3 with no extra bits; fixed distance codes are 5 bits.
  Out.PutReversed(Distance - 1, 5);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t> &Data) {
  BitWriter Out;
  Out.Put(1, 1);  // final block
  Out.Put(1, 2);  // fixed Huffman codes
  size_t Position = 0;
  while (Position < Data.size()) {
    unsigned BestLength = 0;
    unsigned BestDistance = 0;
    for (unsigned Distance : {1u, 3u}) {
      if (Position < Distance) {
        continue;
      }
      unsigned Length = 0;
      while (Length < 258 && Position + Length < Data.size() &&
             Data[Position + Length] == Data[Position + Length - Distance]) {
        Length++;
      }
      if (Length > BestLength) {
        BestLength = Length;
        BestDistance = Distance;
      }
    }
    if (BestLength >= 3) {
      PutMatch(Out, BestLength, BestDistance);
      Position += BestLength;
    } else {
      PutLiteralLength(Out, Data[Position]);
      Position++;
    }
  }
  PutLiteralLength(Out, 256);
  return Out.Finish();
}

uint32_t Crc32(const uint8_t *Data, size_t Size, uint32_t Crc = 0) {
  Crc = ~Crc;
  for (size_t I = 0; I < Size; I++) {
    Crc ^= Data[I];
    for (int Bit = 0; Bit < 8; Bit++) {
      Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
  }
  return ~Crc;
}

uint32_t Adler32(const std::vector<uint8_t> &Data) {
  uint32_t A = 1;
  uint32_t B = 0;
  for (uint8_t Byte : Data) {
    A = (A + Byte) % 65521u;
    B = (B + A) % 65521u;
  }
  return (B << 16) | A;
}

void PutBigEndian(std::string &Out, uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    Out.push_back(static_cast<char>((Value >> Shift) & 0xFF));
  }
}

void PutChunk(std::string &Out, const char *Type, const std::vector<uint8_t> &Body) {
  PutBigEndian(Out, static_cast<uint32_t>(Body.size()));
  std::string Tagged(Type, 4);
  Tagged.append(Body.begin(), Body.end());
  Out += Tagged;
  PutBigEndian(Out, Crc32(reinterpret_cast<const uint8_t *>(Tagged.data()), Tagged.size()));
}

uint8_t Paeth(int A, int B, int C) {
  int P = A + B - C;
  int PA = P > A ? P - A : A - P;
  int PB = P > B ? P - B : B - P;
  int PC = P > C ? P - C : C - P;
  return static_cast<uint8_t>((PA <= PB && PA <= PC) ? A : (PB <= PC ? B : C));
}

// Each row filtered with whichever of the five filters leaves the smallest
// sum of magnitudes.
std::vector<uint8_t> FilterRows(const std::vector<uint8_t> &Rgb, uint32_t Width, uint32_t Height) {
  const size_t Stride = static_cast<size_t>(Width) * 3;
  std::vector<uint8_t> Out;
  Out.reserve((Stride + 1) * Height);
  std::vector<uint8_t> Zero(Stride, 0);
  for (uint32_t Y = 0; Y < Height; Y++) {
    const uint8_t *Row = &Rgb[Y * Stride];
    const uint8_t *Up = Y > 0 ? &Rgb[(Y - 1) * Stride] : Zero.data();
    std::vector<uint8_t> Best;
    uint64_t BestCost = ~0ull;
    for (uint8_t Filter = 0; Filter < 5; Filter++) {
      std::vector<uint8_t> Line(Stride + 1);
      Line[0] = Filter;
      uint64_t Cost = 0;
      for (size_t I = 0; I < Stride; I++) {
        int A = I >= 3 ? Row[I - 3] : 0;
        int B = Up[I];
        int C = I >= 3 ? Up[I - 3] : 0;
        int Predicted = Filter == 0   ? 0
                        : Filter == 1 ? A
                        : Filter == 2 ? B
                        : Filter == 3 ? (A + B) / 2
                                      : Paeth(A, B, C);
        uint8_t Value = static_cast<uint8_t>(Row[I] - Predicted);
        Line[I + 1] = Value;
        Cost += Value < 128 ? Value : 256 - Value;
      }
      if (Cost < BestCost) {
        BestCost = Cost;
        Best.swap(Line);
      }
    }
    Out.insert(Out.end(), Best.begin(), Best.end());
  }
  return Out;
}

}  // namespace

std::string EncodePng(const std::vector<uint8_t> &Rgb, uint32_t Width, uint32_t Height) {
  std::string Out("\x89PNG\r\n\x1a\n", 8);
  std::vector<uint8_t> Header(13, 0);
  for (int I = 0; I < 4; I++) {
    Header[I] = static_cast<uint8_t>(Width >> (24 - 8 * I));
    Header[4 + I] = static_cast<uint8_t>(Height >> (24 - 8 * I));
  }
  Header[8] = 8;  // bit depth
  Header[9] = 2;  // truecolour
  PutChunk(Out, "IHDR", Header);

  std::vector<uint8_t> Filtered = FilterRows(Rgb, Width, Height);
  std::vector<uint8_t> Stream = {0x78, 0x01};
  std::vector<uint8_t> Compressed = Deflate(Filtered);
  Stream.insert(Stream.end(), Compressed.begin(), Compressed.end());
  uint32_t Check = Adler32(Filtered);
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    Stream.push_back(static_cast<uint8_t>(Check >> Shift));
  }
  PutChunk(Out, "IDAT", Stream);
  PutChunk(Out, "IEND", {});
  return Out;
}

bool WritePng(const std::string &Path, const std::vector<uint8_t> &Rgb, uint32_t Width, uint32_t Height) {
  std::string Data = EncodePng(Rgb, Width, Height);
  FILE *File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) {
    return false;
  }
  bool Ok = std::fwrite(Data.data(), 1, Data.size(), File) == Data.size();
  return std::fclose(File) == 0 && Ok;
}

}  // namespace SimLayouts
