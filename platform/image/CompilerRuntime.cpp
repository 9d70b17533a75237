// Memory routines that the compiler emits calls to for struct copies and
// zero-initialisation, even in freestanding code. Nothing else in an image
// provides them. Byte loops: these only ever see small blocks, and the
// driver's own bulk copies go through gBS->CopyMem and gBS->SetMem.
#include <stddef.h>
#include <stdint.h>

extern "C" {

// Copies Size bytes between blocks that do not overlap.
void *memcpy(void *Destination, const void *Source, size_t Size) {
  uint8_t *To = static_cast<uint8_t *>(Destination);
  const uint8_t *From = static_cast<const uint8_t *>(Source);
  while (Size-- != 0) {
    *To++ = *From++;
  }
  return Destination;
}

// Copies Size bytes between blocks that may overlap.
void *memmove(void *Destination, const void *Source, size_t Size) {
  uint8_t *To = static_cast<uint8_t *>(Destination);
  const uint8_t *From = static_cast<const uint8_t *>(Source);
  if (To < From) {
    while (Size-- != 0) {
      *To++ = *From++;
    }
  } else {
    while (Size != 0) {
      Size--;
      To[Size] = From[Size];
    }
  }
  return Destination;
}

// Fills Size bytes with the low byte of Value.
void *memset(void *Destination, int Value, size_t Size) {
  uint8_t *To = static_cast<uint8_t *>(Destination);
  while (Size-- != 0) {
    *To++ = static_cast<uint8_t>(Value);
  }
  return Destination;
}

// Compares Size bytes as unsigned values.
int memcmp(const void *Left, const void *Right, size_t Size) {
  const uint8_t *A = static_cast<const uint8_t *>(Left);
  const uint8_t *B = static_cast<const uint8_t *>(Right);
  for (size_t Index = 0; Index < Size; Index++) {
    if (A[Index] != B[Index]) {
      return A[Index] < B[Index] ? -1 : 1;
    }
  }
  return 0;
}

}  // extern "C"
