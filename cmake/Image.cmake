# Image build: the IA32 PE32 images, configured with cmake/ia32-efi-toolchain.cmake.
#  - OnScreenKeyboard.efi: the driver, an EFI runtime driver (subsystem 12);
#  - FirmwareTestApp.efi and FirmwareTestHelper.efi: the firmware rig's boot
#    application and resident helper (tests/firmware), which reach the driver
#    only through its published protocol;
#  - OskCtl.efi: the example UEFI Shell application (examples/OskCtl), in C;
#  - QemuTabletPointer.efi: the QEMU platform's pointer device on the emulated
#    USB tablet (platform/qemu-tablet), a boot-service driver.
# Every image is linked with /base:0, so the firmware has to relocate it.

set(IMAGE_RUNTIME_SOURCES ${CMAKE_SOURCE_DIR}/platform/image/CompilerRuntime.cpp)
file(GLOB IMAGE_ENTRY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/image/*.cpp)

# Writes the list of a target's object files next to it, for the check that
# no object carries a static-constructor section (nothing would run it).
function(osk_list_image_objects target)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/${target}.objects
       CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
endfunction()

add_executable(OnScreenKeyboard ${DRIVER_SOURCES} ${IMAGE_ENTRY_SOURCES})
target_include_directories(OnScreenKeyboard PRIVATE ${DRIVER_INCLUDE_DIRS})
target_compile_options(OnScreenKeyboard PRIVATE ${DRIVER_WARNINGS})
target_link_options(OnScreenKeyboard PRIVATE /entry:OnScreenKeyboardImageEntry /subsystem:efi_runtime_driver)
osk_list_image_objects(OnScreenKeyboard)

file(GLOB QEMU_TABLET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/qemu-tablet/*.cpp)
add_executable(QemuTabletPointer ${QEMU_TABLET_SOURCES} ${CMAKE_SOURCE_DIR}/platform/uefi/UefiGlobals.cpp
               ${IMAGE_RUNTIME_SOURCES})
target_include_directories(QemuTabletPointer PRIVATE ${DRIVER_INCLUDE_DIRS})
target_compile_options(QemuTabletPointer PRIVATE ${DRIVER_WARNINGS})
target_link_options(QemuTabletPointer PRIVATE /entry:QemuTabletPointerEntry /subsystem:efi_boot_service_driver)
osk_list_image_objects(QemuTabletPointer)

# The firmware rig's images: one source folder each, plus the rig's shared code.
set(RIG_DIR ${CMAKE_SOURCE_DIR}/tests/firmware)
file(GLOB RIG_COMMON_SOURCES CONFIGURE_DEPENDS ${RIG_DIR}/common/*.cpp)
file(GLOB RIG_APP_SOURCES CONFIGURE_DEPENDS ${RIG_DIR}/app/*.cpp)
file(GLOB RIG_HELPER_SOURCES CONFIGURE_DEPENDS ${RIG_DIR}/helper/*.cpp)
set(RIG_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/platform/uefi ${RIG_DIR}/common)

if(RIG_APP_SOURCES)
  add_executable(FirmwareTestApp ${RIG_APP_SOURCES} ${RIG_COMMON_SOURCES} ${IMAGE_RUNTIME_SOURCES})
  target_include_directories(FirmwareTestApp PRIVATE ${RIG_INCLUDE_DIRS})
  target_compile_options(FirmwareTestApp PRIVATE -Wall -Wextra)
  target_link_options(FirmwareTestApp PRIVATE /entry:FirmwareTestAppEntry /subsystem:efi_application)
  osk_list_image_objects(FirmwareTestApp)
endif()

if(RIG_HELPER_SOURCES)
  add_executable(FirmwareTestHelper ${RIG_HELPER_SOURCES} ${RIG_COMMON_SOURCES} ${IMAGE_RUNTIME_SOURCES})
  target_include_directories(FirmwareTestHelper PRIVATE ${RIG_INCLUDE_DIRS})
  target_compile_options(FirmwareTestHelper PRIVATE -Wall -Wextra)
  target_link_options(FirmwareTestHelper PRIVATE /entry:FirmwareTestHelperEntry /subsystem:efi_boot_service_driver)
  osk_list_image_objects(FirmwareTestHelper)
endif()

# The example application: C against the published headers, with its own UEFI
# definitions in the place of a platform's (OSK_USE_PLATFORM_UEFI_TYPES), and
# no runtime of the project's.
enable_language(C)
add_executable(OskCtl ${CMAKE_SOURCE_DIR}/examples/OskCtl/OskCtl.c)
target_include_directories(OskCtl PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/examples/OskCtl)
target_compile_options(OskCtl PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_options(OskCtl PRIVATE /entry:OskCtlEntry /subsystem:efi_application)
osk_list_image_objects(OskCtl)
