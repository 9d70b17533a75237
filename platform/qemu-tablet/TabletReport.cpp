// The HID report descriptor of the tablet, read just far enough to find the
// left button and the absolute X and Y of its input report, and the reading
// and scaling of those fields.
#include "platform/qemu-tablet/TabletReport.h"

// Short-item tags (the prefix byte without its two size bits).
#define HID_MAIN_INPUT          0x80u
#define HID_MAIN_OUTPUT         0x90u
#define HID_MAIN_FEATURE        0xB0u
#define HID_MAIN_COLLECTION     0xA0u
#define HID_MAIN_END_COLLECTION 0xC0u
#define HID_GLOBAL_USAGE_PAGE   0x04u
#define HID_GLOBAL_LOGICAL_MAX  0x24u
#define HID_GLOBAL_REPORT_SIZE  0x74u
#define HID_GLOBAL_REPORT_ID    0x84u
#define HID_GLOBAL_REPORT_COUNT 0x94u
#define HID_GLOBAL_PUSH         0xA4u
#define HID_GLOBAL_POP          0xB4u
#define HID_LOCAL_USAGE         0x08u
#define HID_LOCAL_USAGE_MIN     0x18u
#define HID_LOCAL_USAGE_MAX     0x28u
#define HID_LONG_ITEM           0xFEu

// Input item flags.
#define HID_INPUT_CONSTANT 0x01u
#define HID_INPUT_RELATIVE 0x04u

#define HID_PAGE_GENERIC_DESKTOP 0x01u
#define HID_PAGE_BUTTON          0x09u
#define HID_USAGE_X              0x30u
#define HID_USAGE_Y              0x31u

// Bounds that no pointer report comes near: a longer one is not taken.
#define HID_MAX_USAGES      16u
#define HID_MAX_REPORT_BITS 512u

// The local items collected since the last main item.
struct HID_LOCALS {
  UINT32 Usages[HID_MAX_USAGES];  // page in the high 16 bits
  UINT32 Count;
  UINT32 Minimum;
  UINT32 Maximum;
  BOOLEAN Range;
};

// A usage with its page: a 4-byte usage names its own page.
STATIC UINT32 FullUsage(UINT32 Data, UINTN Size, UINT32 UsagePage) {
  return Size == 4 ? Data : ((UsagePage << 16) | (Data & 0xFFFFu));
}

// The usage of field Index of an input item: listed usages first, then the
// range, the last listed usage repeating when the list runs short.
STATIC UINT32 FieldUsage(const HID_LOCALS *Locals, UINT32 Index) {
  if (Index < Locals->Count) {
    return Locals->Usages[Index];
  }
  if (Locals->Range && Locals->Minimum + (Index - Locals->Count) <= Locals->Maximum) {
    return Locals->Minimum + (Index - Locals->Count);
  }
  return Locals->Count != 0 ? Locals->Usages[Locals->Count - 1] : 0;
}

// Finds the left button and absolute X and Y in the input report the
// descriptor describes. FALSE for a descriptor without them (a keyboard, a
// relative mouse), for reports with report IDs, and for a truncated item.
BOOLEAN ParseTabletReportDescriptor(const UINT8 *Descriptor, UINTN Length, TABLET_REPORT_FORMAT *Format) {
  *Format = TABLET_REPORT_FORMAT{};
  HID_LOCALS Locals = {};
  UINT32 UsagePage = 0;
  UINT32 LogicalMax = 0;
  UINT32 ReportSize = 0;
  UINT32 ReportCount = 0;
  UINT32 Bit = 0;
  BOOLEAN HaveButton = FALSE;
  BOOLEAN HaveX = FALSE;
  BOOLEAN HaveY = FALSE;
  UINTN Position = 0;
  while (Position < Length) {
    UINT8 Prefix = Descriptor[Position];
    if (Prefix == HID_LONG_ITEM) {
      if (Position + 1 >= Length) {
        return FALSE;
      }
      Position += 3u + Descriptor[Position + 1];
      continue;
    }
    UINTN Size = (Prefix & 3u) == 3u ? 4u : (Prefix & 3u);
    if (Position + 1 + Size > Length) {
      return FALSE;
    }
    UINT32 Data = 0;
    for (UINTN Byte = 0; Byte < Size; Byte++) {
      Data |= (UINT32)Descriptor[Position + 1 + Byte] << (8 * Byte);
    }
    Position += 1 + Size;
    switch (Prefix & 0xFCu) {
      case HID_GLOBAL_USAGE_PAGE: UsagePage = Data; break;
      case HID_GLOBAL_LOGICAL_MAX: LogicalMax = Data; break;
      case HID_GLOBAL_REPORT_SIZE: ReportSize = Data; break;
      case HID_GLOBAL_REPORT_COUNT: ReportCount = Data; break;
      case HID_GLOBAL_REPORT_ID:
      case HID_GLOBAL_PUSH:
      case HID_GLOBAL_POP: return FALSE;
      case HID_LOCAL_USAGE:
        if (Locals.Count < HID_MAX_USAGES) {
          Locals.Usages[Locals.Count++] = FullUsage(Data, Size, UsagePage);
        }
        break;
      case HID_LOCAL_USAGE_MIN:
        Locals.Minimum = FullUsage(Data, Size, UsagePage);
        Locals.Range = TRUE;
        break;
      case HID_LOCAL_USAGE_MAX: Locals.Maximum = FullUsage(Data, Size, UsagePage); break;
      case HID_MAIN_INPUT:
        if ((UINT64)ReportSize * ReportCount > HID_MAX_REPORT_BITS - Bit) {
          return FALSE;
        }
        for (UINT32 Index = 0; Index < ReportCount; Index++, Bit += ReportSize) {
          UINT32 Usage = FieldUsage(&Locals, Index);
          if ((Data & HID_INPUT_CONSTANT) != 0 || ReportSize == 0 || ReportSize > 32) {
            continue;
          }
          HID_FIELD Field = {Bit, ReportSize};
          BOOLEAN Absolute = (Data & HID_INPUT_RELATIVE) == 0 ? TRUE : FALSE;
          if (Usage == ((HID_PAGE_BUTTON << 16) | 1u) && !HaveButton) {
            Format->Button = Field;
            HaveButton = TRUE;
          } else if (Usage == ((HID_PAGE_GENERIC_DESKTOP << 16) | HID_USAGE_X) && Absolute && !HaveX) {
            Format->X = Field;
            Format->XMax = LogicalMax;
            HaveX = TRUE;
          } else if (Usage == ((HID_PAGE_GENERIC_DESKTOP << 16) | HID_USAGE_Y) && Absolute && !HaveY) {
            Format->Y = Field;
            Format->YMax = LogicalMax;
            HaveY = TRUE;
          }
        }
        Locals = HID_LOCALS{};
        break;
      case HID_MAIN_OUTPUT:
      case HID_MAIN_FEATURE:
      case HID_MAIN_COLLECTION:
      case HID_MAIN_END_COLLECTION: Locals = HID_LOCALS{}; break;
      default: break;
    }
  }
  Format->ReportBytes = (Bit + 7) / 8;
  return (HaveButton && HaveX && HaveY && Format->XMax != 0 && Format->YMax != 0) ? TRUE : FALSE;
}

// The unsigned value of a field of a report; bits past the report's end read 0.
UINT32 ReadReportField(const UINT8 *Report, UINTN Length, HID_FIELD Field) {
  UINT32 Value = 0;
  for (UINT32 Index = 0; Index < Field.Size && Index < 32; Index++) {
    UINT32 Bit = Field.Offset + Index;
    if (Bit / 8 >= Length) {
      break;
    }
    Value |= (UINT32)((Report[Bit / 8] >> (Bit % 8)) & 1u) << Index;
  }
  return Value;
}

// Maps a raw axis value 0..RawMax onto the pixels Low..High-1, rounding to
// the nearest pixel, so that a host window's pixel comes back as itself.
// 32-bit arithmetic only: the image has no 64-bit division.
UINT32 ScaleTabletAxis(UINT32 Raw, UINT32 RawMax, UINT32 Low, UINT32 High) {
  if (High <= Low || RawMax == 0) {
    return Low;
  }
  UINT32 Span = High - Low > 0xFFFFu ? 0xFFFFu : High - Low;
  if (Raw > RawMax) {
    Raw = RawMax;
  }
  while (RawMax > 0x7FFFu) {
    RawMax >>= 1;
    Raw >>= 1;
  }
  UINT32 Offset = (Raw * Span + RawMax / 2) / RawMax;
  return Low + (Offset < Span ? Offset : Span - 1);
}
