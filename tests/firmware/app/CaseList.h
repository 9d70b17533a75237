// The one list of the boot application's cases, one entry a line:
//   FIRMWARE_CASE(name, function, boot, "finding")
// - name: the case's name in \rig\cases.txt, the logs and ctest ("firmware.<name>");
// - function: the case (BasicCases.cpp, KeyboardCases.cpp);
// - boot: the ctest boot that runs it ("firmware.boot_<boot>"), its cases in
//   the order of this list; "shell" is no group: each such case boots into
//   the UEFI Shell on its own ("firmware.boot_shell_<name>"), whose
//   startup.nsh starts it; "tablet" likewise, with QemuTabletPointer.efi
//   instead of the rig's helper ("firmware.boot_tablet_<name>"), the runner
//   clicking through QEMU's USB tablet;
//   "shell_script" is no group either: each such case boots into the Shell
//   on its own ("firmware.boot_shell_script_<name>") with the startup.nsh of
//   its case file, tests/firmware/scripts/<name>.txt, which also lists the
//   console lines expected; the script may start the function between its
//   commands;
// - finding: what tools/boot-in-firmware.sh reports the case as showing
//   (command one runs the cases that have one), "" for the others.
// CaseTable.cpp includes it; tests/firmware/Firmware.cmake and
// tools/boot-in-firmware.sh read it as text.
// clang-format off
FIRMWARE_CASE(driver_image_relocated, CaseDriverImageRelocated, basic, "the driver image loaded in the firmware, relocated, and started")
FIRMWARE_CASE(protocol_found, CaseProtocolFound, basic, "ON_SCREEN_KEYBOARD_PROTOCOL found on its own handle")
FIRMWARE_CASE(keyboard_reserved_succeeds, CaseKeyboardReservedSucceeds, basic, "KeyboardReserved returned EFI_SUCCESS")
FIRMWARE_CASE(keyboard_shown_false, CaseKeyboardShownFalse, basic, "KeyboardShown read FALSE before any show")
FIRMWARE_CASE(rig_screenshot_checkpoint, CaseRigScreenshotCheckpoint, basic, "")
FIRMWARE_CASE(console_input_bound_by_splitter, CaseConsoleInputBoundBySplitter, basic, "")
FIRMWARE_CASE(keyboard_800x600_full, CaseKeyboard800x600Full, keyboard_800x600, "the keyboard shown at 800x600 as drawn, then hidden with the screen restored")
FIRMWARE_CASE(keyboard_800x600_numpad, CaseKeyboard800x600NumPad, keyboard_800x600, "")
FIRMWARE_CASE(keyboard_800x600_compact, CaseKeyboard800x600Compact, keyboard_800x600, "")
FIRMWARE_CASE(keyboard_800x600_main_block, CaseKeyboard800x600MainBlock, keyboard_800x600, "")
FIRMWARE_CASE(keyboard_800x600_symbols, CaseKeyboard800x600Symbols, keyboard_800x600, "")
FIRMWARE_CASE(keyboard_picture, CaseKeyboardPicture, keyboard_800x600, "")
FIRMWARE_CASE(keyboard_1024x768_full, CaseKeyboard1024x768Full, keyboard_1024x768, "")
FIRMWARE_CASE(keyboard_1024x768_numpad, CaseKeyboard1024x768NumPad, keyboard_1024x768, "")
FIRMWARE_CASE(keyboard_1024x768_compact, CaseKeyboard1024x768Compact, keyboard_1024x768, "")
FIRMWARE_CASE(keyboard_1024x768_main_block, CaseKeyboard1024x768MainBlock, keyboard_1024x768, "")
FIRMWARE_CASE(keyboard_1024x768_symbols, CaseKeyboard1024x768Symbols, keyboard_1024x768, "")
FIRMWARE_CASE(buttons_drawn_800x600, CaseButtonsDrawn800x600, buttons, "the Esc and keyboard buttons drawn at the top right of the text area at 800x600")
FIRMWARE_CASE(buttons_drawn_1024x768_caller_managed, CaseButtonsDrawn1024x768CallerManaged, buttons, "")
FIRMWARE_CASE(button_signals_switch_look, CaseButtonSignalsSwitchLook, buttons, "")
FIRMWARE_CASE(escape_signal_types_esc, CaseEscapeSignalTypesEsc, buttons, "")
FIRMWARE_CASE(keyboard_button_action_shows_hides, CaseKeyboardButtonActionShowsHides, buttons, "")
FIRMWARE_CASE(del_zone_armed_and_ended, CaseDelZoneArmedAndEnded, buttons, "")
FIRMWARE_CASE(taps_poll_at_20ms, CaseTapsPollAt20ms, taps, "")
FIRMWARE_CASE(taps_type_keys, CaseTapsTypeKeys, taps, "taps type keys: the pressed key highlighted, letters, digits, symbols, Enter and Backspace read back")
FIRMWARE_CASE(taps_toggle_layouts, CaseTapsToggleLayouts, taps, "")
FIRMWARE_CASE(del_zone_end_stops_polling, CaseDelZoneEndStopsPolling, del_zone_polling, "")
FIRMWARE_CASE(del_zone_release_types_delete, CaseDelZoneReleaseTypesDelete, del_zone_polling, "")
FIRMWARE_CASE(sticky_shift_latch_and_read, CaseStickyShiftLatchAndRead, sticky, "")
FIRMWARE_CASE(capslock_lights_and_letters_follow, CaseCapsLockLightsAndLettersFollow, sticky, "")
FIRMWARE_CASE(sticky_ctrl_alt_release_at_read, CaseStickyCtrlAltReleaseAtRead, sticky, "")
FIRMWARE_CASE(sticky_shift_timer_release, CaseStickyShiftTimerRelease, sticky, "")
FIRMWARE_CASE(key_notify_ctrl_c_s_through_splitter, CaseKeyNotifyCtrlCsThroughSplitter, sticky, "")
FIRMWARE_CASE(taps_type_into_shell, CaseTapsTypeIntoShell, shell, "taps typed 'echo TOKEN' into the UEFI Shell, which printed the token, then 'reset -s'")
FIRMWARE_CASE(oskctl_in_shell, CaseOskCtlInShell, shell_script, "")
FIRMWARE_CASE(sticky_keys_and_del_zone_into_shell, CaseStickyKeysAndDelZoneIntoShell, shell, "")
FIRMWARE_CASE(tablet_types_into_shell, CaseTabletTypesIntoShell, tablet, "")
// clang-format on
