# Host build: the driver's sources and the simulated firmware compiled for
# 32-bit x86, so that UINTN and pointers are 32 bits as on the target.
enable_testing()
include(GoogleTest)

add_compile_options(-m32)
add_link_options(-m32)

set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The driver, freestanding style: no exceptions, no RTTI, warnings are errors.
add_library(osk_driver STATIC ${DRIVER_SOURCES})
target_include_directories(osk_driver PUBLIC ${DRIVER_INCLUDE_DIRS})
target_compile_options(osk_driver PRIVATE ${DRIVER_WARNINGS} -fno-exceptions -fno-rtti)

# The simulated firmware.
file(GLOB SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sim/*.cpp)
add_library(osk_sim STATIC ${SIM_SOURCES})
target_include_directories(osk_sim PUBLIC ${DRIVER_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/tests/sim)
target_compile_options(osk_sim PRIVATE -Wall -Wextra)
target_link_libraries(osk_sim PUBLIC GTest::gtest)

# Shared test support (driver loading, fixtures).
file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/support/*.cpp)
add_library(osk_test_support STATIC ${TEST_SUPPORT_SOURCES})
target_include_directories(osk_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/host/support)
target_compile_options(osk_test_support PRIVATE -Wall -Wextra)
target_link_libraries(osk_test_support PUBLIC osk_sim osk_driver GTest::gtest)

# One test program per folder of tests/host (support excluded).
file(GLOB HOST_TEST_AREAS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*)
foreach(area_dir ${HOST_TEST_AREAS})
  get_filename_component(area ${area_dir} NAME)
  if(NOT IS_DIRECTORY ${area_dir} OR area STREQUAL "support")
    continue()
  endif()
  file(GLOB area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
  if(NOT area_sources)
    continue()
  endif()
  add_executable(host_${area}_tests ${area_sources})
  target_compile_options(host_${area}_tests PRIVATE -Wall -Wextra)
  # The driver library is linked whole so that every module global exists.
  target_link_libraries(host_${area}_tests PRIVATE osk_test_support osk_sim
    -Wl,--whole-archive osk_driver -Wl,--no-whole-archive GTest::gtest_main)
  # Parameterized tests are named by their name generators; CMake's "pretty
  # values" would append a dump of the parameter to each name.
  gtest_discover_tests(host_${area}_tests TEST_PREFIX "${area}." DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endforeach()

# The QEMU platform pointer's report parsing and state machine are pure
# code; its tests (tests/host/tablet) compile them in.
if(TARGET host_tablet_tests)
  target_sources(host_tablet_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/qemu-tablet/TabletReport.cpp
                 ${CMAKE_SOURCE_DIR}/platform/qemu-tablet/TabletState.cpp)
endif()

# The published headers compiled on their own, as C11 and as C++.
include(${CMAKE_SOURCE_DIR}/tests/headers/Headers.cmake)

# Firmware tests: the images as a sub-build and the QEMU rig.
option(OSK_FIRMWARE_TESTS "Build the IA32 images and register the firmware tests" ON)
if(OSK_FIRMWARE_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/tests/firmware/Firmware.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/firmware/Firmware.cmake)
endif()

# Tools (contact sheet, screenshots) live beside the tests.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/Tools.cmake)
  include(${CMAKE_SOURCE_DIR}/tools/Tools.cmake)
endif()
