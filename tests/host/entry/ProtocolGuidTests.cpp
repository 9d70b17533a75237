// The GUIDs of the driver's own and the platform's protocols, in registry
// format: a wrong byte would make the driver deaf to, or invisible for, the
// component on the other side.
#include "DriverHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string RegistryFormat(const EFI_GUID &G) {
  char Text[40];
  std::snprintf(Text, sizeof(Text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", G.Data1, G.Data2, G.Data3,
                G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4], G.Data4[5], G.Data4[6], G.Data4[7]);
  return Text;
}

TEST(ProtocolGuidTest, EachGuidHasItsPublishedValue) {
  struct Case {
    const char *Name;
    const EFI_GUID *Guid;
    const char *Value;
  } Cases[] = {
      {"ON_SCREEN_KEYBOARD_PROTOCOL", &gOnScreenKeyboardProtocolGuid, "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"},
      {"KEY_RECORD_PROTOCOL", &gKeyRecordProtocolGuid, "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"},
      {"POINTER_DEVICE_PROTOCOL", &gPointerDeviceProtocolGuid, "C7A7030C-C3D8-45EE-BED9-5D9E76762953"},
      {"DISPLAY_MODE_PROTOCOL", &gDisplayModeProtocolGuid, "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"},
      {"LEGEND_FONT_POLICY", &gLegendFontPolicyGuid, "365C7B31-EA68-4C82-BB00-65392F47783B"},
      {"KEYBOARD_LISTENER_PROTOCOL", &gKeyboardListenerProtocolGuid, "890DF583-0D14-4C82-996D-E5EAE8CA905E"},
      {"KEY_READ_HOOK_PROTOCOL", &gKeyReadHookProtocolGuid, "B295BD1C-63E3-48E3-B265-F7DFA2070123"},
      {"BUTTON_ACTIVE_PROTOCOL", &gButtonActiveProtocolGuid, "1172381F-7AE6-4652-8D85-B651697BE3CF"},
      {"BUTTON_INACTIVE_PROTOCOL", &gButtonInactiveProtocolGuid, "D3431C06-2B4C-4337-9334-FFD9C0551521"},
      {"ESCAPE_KEY_PROTOCOL", &gEscapeKeyProtocolGuid, "D78EBE23-7413-43B9-9D94-44216F04BB51"},
      {"DEL_ZONE_END_PROTOCOL", &gDelZoneEndProtocolGuid, "71202EEE-5F53-40D9-AB3D-9E0C26D96657"},
      {"EFI_GRAPHICS_OUTPUT_PROTOCOL", &gEfiGraphicsOutputProtocolGuid, "9042A9DE-23DC-4A38-96FB-7ADED080516A"},
      {"EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL", &gEfiSimpleTextOutProtocolGuid, "387477C2-69C7-11D2-8E39-00A0C969723B"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(RegistryFormat(*C.Guid), C.Value) << C.Name;
  }
}

}  // namespace
