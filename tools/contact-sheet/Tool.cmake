# Contact sheet of the stored key and button pictures.
#   cmake --build <build dir> --target contact-sheet
# rewrites render/pictures/contact-sheet.png from the arrays built into the driver.
add_executable(osk_contact_sheet
  ${CMAKE_CURRENT_LIST_DIR}/ContactSheet.cpp
  ${CMAKE_SOURCE_DIR}/tools/sim-layouts/PngWriter.cpp)
target_include_directories(osk_contact_sheet PRIVATE ${CMAKE_SOURCE_DIR}/tools/sim-layouts)
target_compile_options(osk_contact_sheet PRIVATE -Wall -Wextra)
target_link_libraries(osk_contact_sheet PRIVATE osk_driver)

add_custom_target(contact-sheet
  COMMAND osk_contact_sheet ${CMAKE_SOURCE_DIR}/render/pictures/contact-sheet.png
  DEPENDS osk_contact_sheet
  COMMENT "Writing render/pictures/contact-sheet.png"
  VERBATIM)
