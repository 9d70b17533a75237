# The layout pictures of the README: the five layouts drawn by the driver on
# the simulated firmware. `cmake --build <dir> --target layout-pictures`
# rewrites docs/pictures/layout-<n>.png.
add_executable(osk_sim_layouts
  ${CMAKE_SOURCE_DIR}/tools/sim-layouts/SimLayouts.cpp
  ${CMAKE_SOURCE_DIR}/tools/sim-layouts/PngWriter.cpp)
target_compile_options(osk_sim_layouts PRIVATE -Wall -Wextra)
# Linked whole, like the test programs, so that every module global exists.
target_link_libraries(osk_sim_layouts PRIVATE osk_sim -Wl,--whole-archive osk_driver -Wl,--no-whole-archive)

add_custom_target(layout-pictures
  COMMAND osk_sim_layouts ${CMAKE_SOURCE_DIR}/docs/pictures
  DEPENDS osk_sim_layouts
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Drawing the five layouts into docs/pictures"
  VERBATIM)
