# What the driver keeps in memory: the image's size from its PE header and
# the pool it holds at each stage of its life on the simulated firmware.
# `cmake --build <dir> --target driver-footprint` prints the figures of the
# README's platform section; the test tools.footprint runs the same program,
# which fails when the pool grows across shows or outlives StopKeyboard.
add_executable(osk_footprint ${CMAKE_SOURCE_DIR}/tools/footprint/Footprint.cpp)
target_compile_options(osk_footprint PRIVATE -Wall -Wextra)
# Linked whole, like the test programs, so that every module global exists.
target_link_libraries(osk_footprint PRIVATE osk_sim -Wl,--whole-archive osk_driver -Wl,--no-whole-archive)

set(FOOTPRINT_IMAGE_ARGUMENT)
if(OSK_FIRMWARE_TESTS)
  set(FOOTPRINT_IMAGE_ARGUMENT ${CMAKE_BINARY_DIR}/images/OnScreenKeyboard.efi)
endif()
add_custom_target(driver-footprint
  COMMAND osk_footprint ${FOOTPRINT_IMAGE_ARGUMENT}
  DEPENDS osk_footprint
  COMMENT "The driver's image size and pool"
  VERBATIM)
add_test(NAME tools.footprint COMMAND osk_footprint)
