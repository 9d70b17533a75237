# Firmware tests, included by the host build: the IA32 images are built as a
# sub-build with the cross toolchain, their format is checked, and the cases
# of the boot application run in QEMU + OVMF through run_firmware.py.
#
# One QEMU boot serves a group of cases (a boot costs seconds under TCG):
# the boot is a ctest fixture, "firmware.boot_<group>", and each case is its
# own test, "firmware.<case>", that reports what the boot recorded for it.
include(ExternalProject)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(FIRMWARE_IMAGE_DIR ${CMAKE_BINARY_DIR}/images)
set(FIRMWARE_RUN_DIR ${CMAKE_BINARY_DIR}/firmware-runs)
set(FIRMWARE_RUNNER ${CMAKE_SOURCE_DIR}/tests/firmware/run_firmware.py)

ExternalProject_Add(firmware_images
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${FIRMWARE_IMAGE_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/ia32-efi-toolchain.cmake
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

add_test(NAME firmware.image_format
  COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} check-images --img-dir ${FIRMWARE_IMAGE_DIR})

# Groups of cases, each run in one boot in the order given. The cases are
# the names of the table in tests/firmware/app/CaseTable.cpp.
set(FIRMWARE_GROUPS basic keyboard_800x600 keyboard_1024x768 taps)
set(FIRMWARE_GROUP_basic
  driver_image_relocated
  protocol_found
  keyboard_reserved_succeeds
  keyboard_shown_false
  rig_screenshot_checkpoint
  console_input_bound_by_splitter)
# The keyboard in each layout, one screen mode per boot.
foreach(mode 800x600 1024x768)
  set(FIRMWARE_GROUP_keyboard_${mode})
  foreach(layout full numpad compact main_block symbols)
    list(APPEND FIRMWARE_GROUP_keyboard_${mode} keyboard_${mode}_${layout})
  endforeach()
endforeach()
# The case behind docs/pictures/firmware-keyboard.png (tools/firmware-screenshot.sh).
list(APPEND FIRMWARE_GROUP_keyboard_800x600 keyboard_picture)
# Taps on the shown keyboard, played by the helper's pointer device.
set(FIRMWARE_GROUP_taps
  taps_poll_at_20ms
  taps_type_keys
  taps_toggle_layouts)

foreach(group ${FIRMWARE_GROUPS})
  set(cases ${FIRMWARE_GROUP_${group}})
  list(JOIN cases "," case_list)
  set(out ${FIRMWARE_RUN_DIR}/${group})
  add_test(NAME firmware.boot_${group}
    COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} boot --img-dir ${FIRMWARE_IMAGE_DIR}
            --group ${group} --cases ${case_list} --out ${out} --timeout 120)
  set_tests_properties(firmware.boot_${group} PROPERTIES FIXTURES_SETUP firmware_${group} TIMEOUT 200)
  foreach(case ${cases})
    add_test(NAME firmware.${case}
      COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} case --out ${out} --case ${case})
    set_tests_properties(firmware.${case} PROPERTIES FIXTURES_REQUIRED firmware_${group} TIMEOUT 60)
  endforeach()
endforeach()

# Taps typing into the UEFI Shell: a boot of its own into the Shell, whose
# startup.nsh runs the case (run_firmware.py shell).
set(out ${FIRMWARE_RUN_DIR}/shell)
add_test(NAME firmware.boot_shell
  COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} shell --img-dir ${FIRMWARE_IMAGE_DIR}
          --case taps_type_into_shell --out ${out} --timeout 120)
set_tests_properties(firmware.boot_shell PROPERTIES FIXTURES_SETUP firmware_shell TIMEOUT 200)
add_test(NAME firmware.taps_type_into_shell
  COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} case --out ${out} --case taps_type_into_shell)
set_tests_properties(firmware.taps_type_into_shell PROPERTIES FIXTURES_REQUIRED firmware_shell TIMEOUT 60)
