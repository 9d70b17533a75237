# Firmware tests, included by the host build: the IA32 images are built as a
# sub-build with the cross toolchain, their format is checked, and the cases
# of the boot application run in QEMU + OVMF through run_firmware.py.
#
# One QEMU boot serves a group of cases (a boot costs seconds under TCG):
# the boot is a ctest fixture, "firmware.boot_<group>", and each case is its
# own test, "firmware.<case>", that reports what the boot recorded for it.
# Each boot writes a run folder of its own, firmware-runs/<group>.run-XXXX,
# and when it ends points firmware-runs/<group> at it, where the cases read.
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

# Two builds of one source give byte-identical images.
add_test(NAME firmware.image_reproducible
  COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} check-reproducible --img-dir ${FIRMWARE_IMAGE_DIR}
          --source ${CMAKE_SOURCE_DIR} --toolchain ${CMAKE_SOURCE_DIR}/cmake/ia32-efi-toolchain.cmake
          --scratch-parent ${CMAKE_BINARY_DIR})
set_tests_properties(firmware.image_reproducible PROPERTIES TIMEOUT 300)

# The runner itself, with a stand-in for QEMU: failures to make the disk,
# boots at once, a run folder removed during a boot.
add_test(NAME firmware.runner
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/firmware/runner_tests.py)
set_tests_properties(firmware.runner PROPERTIES TIMEOUT 180)

# tools/try-in-qemu.sh as a person uses it, headless on its VNC server:
# clicks through its QMP socket type a line into the Shell, a screenshot is
# kept in the run folder, and Ctrl+C ends the script and QEMU.
add_test(NAME firmware.try_in_qemu
  COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} try-in-qemu --script ${CMAKE_SOURCE_DIR}/tools/try-in-qemu.sh
          --img-dir ${FIRMWARE_IMAGE_DIR} --out ${FIRMWARE_RUN_DIR}/try_in_qemu --timeout 120)
set_tests_properties(firmware.try_in_qemu PROPERTIES TIMEOUT 200)

# Groups of cases, each run in one boot in the order given, from the one
# list of cases (tests/firmware/app/CaseList.h, one entry a line).
set(FIRMWARE_CASE_LIST ${CMAKE_SOURCE_DIR}/tests/firmware/app/CaseList.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FIRMWARE_CASE_LIST})
file(STRINGS ${FIRMWARE_CASE_LIST} case_lines REGEX "^FIRMWARE_CASE")
set(FIRMWARE_GROUPS)
foreach(line IN LISTS case_lines)
  if(NOT line MATCHES "^FIRMWARE_CASE\\(([a-z0-9_]+), [A-Za-z0-9_]+, ([a-z0-9_]+), \"[^\"]*\"\\)$")
    message(FATAL_ERROR "${FIRMWARE_CASE_LIST}: not an entry of one line: ${line}")
  endif()
  set(case ${CMAKE_MATCH_1})
  set(group ${CMAKE_MATCH_2})
  if(NOT group IN_LIST FIRMWARE_GROUPS)
    list(APPEND FIRMWARE_GROUPS ${group})
    set(FIRMWARE_GROUP_${group})
  endif()
  list(APPEND FIRMWARE_GROUP_${group} ${case})
endforeach()
if(NOT FIRMWARE_GROUPS)
  message(FATAL_ERROR "${FIRMWARE_CASE_LIST}: no cases")
endif()

foreach(group ${FIRMWARE_GROUPS})
  set(cases ${FIRMWARE_GROUP_${group}})
  if(group STREQUAL "shell_script")
    # Each case of the Shell-script kind boots into the UEFI Shell on its own
    # with the startup.nsh of its case file, which also lists the console
    # lines expected (run_firmware.py shell-script).
    foreach(case ${cases})
      set(out ${FIRMWARE_RUN_DIR}/shell_script_${case})
      set(script ${CMAKE_SOURCE_DIR}/tests/firmware/scripts/${case}.txt)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
      add_test(NAME firmware.boot_shell_script_${case}
        COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} shell-script --img-dir ${FIRMWARE_IMAGE_DIR}
                --case ${case} --script ${script} --out ${out} --timeout 120)
      set_tests_properties(firmware.boot_shell_script_${case} PROPERTIES
        FIXTURES_SETUP firmware_shell_script_${case} TIMEOUT 200)
      add_test(NAME firmware.${case}
        COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} case --out ${out} --case ${case})
      set_tests_properties(firmware.${case} PROPERTIES FIXTURES_REQUIRED firmware_shell_script_${case} TIMEOUT 60)
    endforeach()
    continue()
  endif()
  if(group STREQUAL "shell" OR group STREQUAL "tablet")
    # Each case of the Shell and tablet kinds boots into the UEFI Shell on its
    # own, whose startup.nsh starts it (run_firmware.py shell, tablet).
    foreach(case ${cases})
      set(out ${FIRMWARE_RUN_DIR}/${group}_${case})
      add_test(NAME firmware.boot_${group}_${case}
        COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} ${group} --img-dir ${FIRMWARE_IMAGE_DIR}
                --case ${case} --out ${out} --timeout 120)
      set_tests_properties(firmware.boot_${group}_${case} PROPERTIES FIXTURES_SETUP firmware_${group}_${case}
                           TIMEOUT 200)
      add_test(NAME firmware.${case}
        COMMAND ${Python3_EXECUTABLE} ${FIRMWARE_RUNNER} case --out ${out} --case ${case})
      set_tests_properties(firmware.${case} PROPERTIES FIXTURES_REQUIRED firmware_${group}_${case} TIMEOUT 60)
    endforeach()
    continue()
  endif()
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
