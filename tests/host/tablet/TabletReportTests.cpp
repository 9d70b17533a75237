// The QEMU platform pointer's reading of the tablet: the report descriptor
// (the one QEMU's usb-tablet answers, as this firmware read it, and
// variations of it), the fields of a report, and the scaling to pixels.
#include "platform/qemu-tablet/TabletReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// QEMU 7.2's usb-tablet report descriptor, as GET_DESCRIPTOR returned it in
// OVMF (74 bytes): three buttons and 5 pad bits, X and Y of 16 bits
// absolute 0..0x7FFF, a relative wheel byte.
const std::vector<UINT8> kQemuTablet = {
    0x05, 0x01, 0x09, 0x02, 0xa1, 0x01, 0x09, 0x01, 0xa1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25,
    0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31,
    0x15, 0x00, 0x26, 0xff, 0x7f, 0x35, 0x00, 0x46, 0xff, 0x7f, 0x75, 0x10, 0x95, 0x02, 0x81, 0x02, 0x05, 0x01, 0x09,
    0x38, 0x15, 0x81, 0x25, 0x7f, 0x35, 0x00, 0x45, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06, 0xc0, 0xc0};
const size_t kXYInputFlags = 53;  // the Input item's data byte of X and Y

TABLET_REPORT_FORMAT Parse(const std::vector<UINT8> &Descriptor, BOOLEAN *Found) {
  TABLET_REPORT_FORMAT Format;
  *Found = ParseTabletReportDescriptor(Descriptor.data(), Descriptor.size(), &Format);
  return Format;
}

TEST(TabletReport, QemuTabletDescriptorGivesButtonXAndY) {
  // As read: the descriptor followed by the zeros of the rest of the buffer.
  std::vector<UINT8> AsRead = kQemuTablet;
  AsRead.resize(256, 0);
  for (const std::vector<UINT8> *Descriptor : std::vector<const std::vector<UINT8> *>{&kQemuTablet, &AsRead}) {
    BOOLEAN Found = FALSE;
    TABLET_REPORT_FORMAT Format = Parse(*Descriptor, &Found);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Format.Button.Offset, 0u);
    EXPECT_EQ(Format.Button.Size, 1u);
    EXPECT_EQ(Format.X.Offset, 8u);
    EXPECT_EQ(Format.X.Size, 16u);
    EXPECT_EQ(Format.Y.Offset, 24u);
    EXPECT_EQ(Format.Y.Size, 16u);
    EXPECT_EQ(Format.XMax, 0x7FFFu);
    EXPECT_EQ(Format.YMax, 0x7FFFu);
    EXPECT_EQ(Format.ReportBytes, 6u);
  }
}

// Y and X listed the other way round, before the buttons, 12 bits each.
TEST(TabletReport, FieldsAreFoundWhereverTheyStand) {
  const std::vector<UINT8> Descriptor = {0x05, 0x01, 0x09, 0x02, 0xa1, 0x01,  // Generic Desktop, Mouse, Application
                                         0x09, 0x31, 0x09, 0x30, 0x15, 0x00, 0x26, 0xff,  // Y, X, logical 0..4095
                                         0x0f, 0x75, 0x0c, 0x95, 0x02, 0x81, 0x02,        // 2 x 12 bits, absolute
                                         0x05, 0x09, 0x19, 0x01, 0x29, 0x02, 0x25, 0x01,  // Button 1..2
                                         0x75, 0x01, 0x95, 0x02, 0x81, 0x02, 0xc0};
  BOOLEAN Found = FALSE;
  TABLET_REPORT_FORMAT Format = Parse(Descriptor, &Found);
  ASSERT_TRUE(Found);
  EXPECT_EQ(Format.Y.Offset, 0u);
  EXPECT_EQ(Format.X.Offset, 12u);
  EXPECT_EQ(Format.X.Size, 12u);
  EXPECT_EQ(Format.XMax, 4095u);
  EXPECT_EQ(Format.YMax, 4095u);
  EXPECT_EQ(Format.Button.Offset, 24u);
  EXPECT_EQ(Format.ReportBytes, 4u);
}

// A button, then X and Y as Input items of their own with the given flags
// (0x02 absolute, 0x06 relative), 16 bits each up to 0x7FFF.
std::vector<UINT8> SeparateAxes(UINT8 XFlags, UINT8 YFlags) {
  return {0x05, 0x01, 0x09, 0x02, 0xa1, 0x01, 0x05,   0x09, 0x09, 0x01, 0x25,   0x01, 0x75,
          0x01, 0x95, 0x01, 0x81, 0x02, 0x75, 0x07,   0x81, 0x01, 0x05, 0x01,   0x26, 0xff,
          0x7f, 0x75, 0x10, 0x09, 0x30, 0x81, XFlags, 0x09, 0x31, 0x81, YFlags, 0xc0};
}

TEST(TabletReport, AxesInItemsOfTheirOwn) {
  BOOLEAN Found = FALSE;
  TABLET_REPORT_FORMAT Format = Parse(SeparateAxes(0x02, 0x02), &Found);
  ASSERT_TRUE(Found);
  EXPECT_EQ(Format.X.Offset, 8u);
  EXPECT_EQ(Format.Y.Offset, 24u);
  EXPECT_EQ(Format.YMax, 0x7FFFu);
}

// Four-byte usages carry their own page: X and Y named so while the Button
// page is the current one.
TEST(TabletReport, FourByteUsagesNameTheirPage) {
  const std::vector<UINT8> Descriptor = {
      0x05, 0x09, 0x09, 0x01, 0x25, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02,  // Button 1, a byte
      0x0b, 0x30, 0x00, 0x01, 0x00, 0x0b, 0x31, 0x00, 0x01, 0x00,              // Generic Desktop X, Y
      0x26, 0xff, 0x7f, 0x75, 0x10, 0x95, 0x02, 0x81, 0x02};
  BOOLEAN Found = FALSE;
  TABLET_REPORT_FORMAT Format = Parse(Descriptor, &Found);
  ASSERT_TRUE(Found);
  EXPECT_EQ(Format.X.Offset, 8u);
  EXPECT_EQ(Format.Y.Offset, 24u);
}

struct REJECTED_DESCRIPTOR {
  const char *Name;
  std::vector<UINT8> Bytes;
};

std::vector<REJECTED_DESCRIPTOR> RejectedDescriptors() {
  std::vector<REJECTED_DESCRIPTOR> Cases;
  std::vector<UINT8> Relative = kQemuTablet;
  Relative[kXYInputFlags] = 0x06;
  Cases.push_back({"RelativeMouse", Relative});
  Cases.push_back({"RelativeX", SeparateAxes(0x06, 0x02)});
  Cases.push_back({"RelativeY", SeparateAxes(0x02, 0x06)});
  std::vector<UINT8> WithReportId = kQemuTablet;
  WithReportId.insert(WithReportId.begin() + 6, {0x85, 0x01});
  Cases.push_back({"ReportId", WithReportId});
  Cases.push_back({"CutInsideAnItem", std::vector<UINT8>(kQemuTablet.begin(), kQemuTablet.begin() + 41)});
  Cases.push_back({"CutBeforeXAndY", std::vector<UINT8>(kQemuTablet.begin(), kQemuTablet.begin() + 32)});
  Cases.push_back({"Empty", {}});
  // A boot keyboard: modifier bits and key codes, no pointer at all.
  Cases.push_back({"Keyboard", {0x05, 0x01, 0x09, 0x06, 0xa1, 0x01, 0x05, 0x07, 0x19, 0xe0, 0x29, 0xe7, 0x15,
                                0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x06, 0x75, 0x08,
                                0x26, 0xff, 0x00, 0x19, 0x00, 0x2a, 0xff, 0x00, 0x81, 0x00, 0xc0}});
  std::vector<UINT8> Constant = kQemuTablet;
  Constant[kXYInputFlags] = 0x03;
  Cases.push_back({"ConstantXAndY", Constant});
  return Cases;
}

class RejectedDescriptor : public ::testing::TestWithParam<REJECTED_DESCRIPTOR> {};

TEST_P(RejectedDescriptor, IsNoTablet) {
  BOOLEAN Found = TRUE;
  Parse(GetParam().Bytes, &Found);
  EXPECT_FALSE(Found);
}

INSTANTIATE_TEST_SUITE_P(TabletReport, RejectedDescriptor, ::testing::ValuesIn(RejectedDescriptors()),
                         [](const ::testing::TestParamInfo<REJECTED_DESCRIPTOR> &Info) { return Info.param.Name; });

TEST(TabletReport, FieldsReadLittleEndianAcrossBytes) {
  const UINT8 Report[] = {0x05, 0x34, 0x12, 0xff, 0x7f, 0x01};
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{0, 1}), 1u);
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{1, 1}), 0u);
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{2, 1}), 1u);
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{8, 16}), 0x1234u);
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{24, 16}), 0x7fffu);
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{12, 12}), 0x123u);
  // Past the end of a short report: the missing bits read 0.
  EXPECT_EQ(ReadReportField(Report, 4, HID_FIELD{24, 16}), 0xffu);
  EXPECT_EQ(ReadReportField(Report, sizeof(Report), HID_FIELD{48, 8}), 0u);
}

// A host window's pixel reaches the tablet as pixel * 0x7FFF / size (QEMU's
// mapping of its window onto the tablet); the scaling gives the pixel back,
// every pixel of common screen sizes.
TEST(TabletReport, ScalingGivesEveryWindowPixelBack) {
  for (UINT32 Size : {640u, 768u, 800u, 1024u, 1280u, 1920u}) {
    for (UINT32 Pixel = 0; Pixel < Size; Pixel++) {
      UINT32 Raw = Pixel * 0x7FFFu / Size;
      ASSERT_EQ(ScaleTabletAxis(Raw, 0x7FFF, 0, Size), Pixel) << "size " << Size << ", raw " << Raw;
    }
    EXPECT_EQ(ScaleTabletAxis(0x7FFF, 0x7FFF, 0, Size), Size - 1) << "the far edge stays inside";
  }
}

TEST(TabletReport, ScalingHonoursTheRangeAndOddInputs) {
  EXPECT_EQ(ScaleTabletAxis(0, 0x7FFF, 100, 300), 100u);
  EXPECT_EQ(ScaleTabletAxis(0x4000, 0x7FFF, 100, 300), 200u);
  EXPECT_EQ(ScaleTabletAxis(0x7FFF, 0x7FFF, 100, 300), 299u);
  EXPECT_EQ(ScaleTabletAxis(0x9000, 0x7FFF, 0, 800), 799u) << "a raw value past the maximum";
  EXPECT_EQ(ScaleTabletAxis(0x8000, 0xFFFF, 0, 800), 400u) << "a 16-bit axis";
  EXPECT_EQ(ScaleTabletAxis(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1280), 1279u) << "a 32-bit axis";
  EXPECT_EQ(ScaleTabletAxis(5000, 0x7FFF, 300, 300), 300u) << "an empty range";
  EXPECT_EQ(ScaleTabletAxis(5000, 0x7FFF, 400, 300), 400u) << "a reversed range";
  EXPECT_EQ(ScaleTabletAxis(5000, 0, 10, 300), 10u) << "an axis without a maximum";
}

}  // namespace
