# Host tools (picture makers). Each tool folder brings its own Tool.cmake.
file(GLOB TOOL_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*)
foreach(tool_dir ${TOOL_DIRS})
  if(IS_DIRECTORY ${tool_dir} AND EXISTS ${tool_dir}/Tool.cmake)
    include(${tool_dir}/Tool.cmake)
  endif()
endforeach()
