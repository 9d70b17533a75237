// Values of the driver's own and the platform's protocol GUIDs.
#include "KeyRecord.h"
#include "OnScreenKeyboard.h"
#include "PlatformServices.h"
#include "PointerDevice.h"

EFI_GUID gOnScreenKeyboardProtocolGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
EFI_GUID gKeyRecordProtocolGuid = KEY_RECORD_PROTOCOL_GUID;
EFI_GUID gPointerDeviceProtocolGuid = POINTER_DEVICE_PROTOCOL_GUID;
EFI_GUID gDisplayModeProtocolGuid = DISPLAY_MODE_PROTOCOL_GUID;
EFI_GUID gLegendFontPolicyGuid = LEGEND_FONT_POLICY_GUID;
EFI_GUID gKeyboardListenerProtocolGuid = KEYBOARD_LISTENER_PROTOCOL_GUID;
EFI_GUID gKeyReadHookProtocolGuid = KEY_READ_HOOK_PROTOCOL_GUID;
EFI_GUID gButtonActiveProtocolGuid = BUTTON_ACTIVE_PROTOCOL_GUID;
EFI_GUID gButtonInactiveProtocolGuid = BUTTON_INACTIVE_PROTOCOL_GUID;
EFI_GUID gEscapeKeyProtocolGuid = ESCAPE_KEY_PROTOCOL_GUID;
EFI_GUID gDelZoneEndProtocolGuid = DEL_ZONE_END_PROTOCOL_GUID;
