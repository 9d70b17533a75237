# The published headers of include/, each compiled on its own as C11 and as
# C++17, with warnings as errors: once with the project's UEFI types, once as
# a platform with UEFI definitions of its own includes them
# (OSK_USE_PLATFORM_UEFI_TYPES, with the example application's definitions,
# examples/OskCtl/PlatformUefi.h, in the platform's place and nothing of
# platform/uefi on the include path). Each compile is a test,
# "headers.<c11|cxx17>[_platform_types].<Header>", so that the layout checks
# of the headers run in both languages.
enable_language(C)

file(GLOB PUBLISHED_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.h)
set(HEADER_TEST_DIR ${CMAKE_BINARY_DIR}/header-tests)
set(HEADER_TEST_FLAGS -m32 -Wall -Wextra -Wpedantic -Werror -I${CMAKE_SOURCE_DIR}/include)
set(HEADER_TEST_PLATFORM_FLAGS -DOSK_USE_PLATFORM_UEFI_TYPES
    -include ${CMAKE_SOURCE_DIR}/examples/OskCtl/PlatformUefi.h)

foreach(header ${PUBLISHED_HEADERS})
  get_filename_component(name ${header} NAME_WE)
  foreach(language c11 cxx17)
    if(language STREQUAL "c11")
      set(source ${HEADER_TEST_DIR}/${name}.c)
      set(compiler ${CMAKE_C_COMPILER} -std=c11)
    else()
      set(source ${HEADER_TEST_DIR}/${name}.cpp)
      set(compiler ${CMAKE_CXX_COMPILER} -std=c++17)
    endif()
    file(WRITE ${source} "#include \"${name}.h\"\n")
    add_test(NAME headers.${language}.${name}
      COMMAND ${compiler} ${HEADER_TEST_FLAGS} -c ${source} -o ${source}.o)
    add_test(NAME headers.${language}_platform_types.${name}
      COMMAND ${compiler} ${HEADER_TEST_FLAGS} ${HEADER_TEST_PLATFORM_FLAGS} -c ${source} -o ${source}.platform.o)
  endforeach()
endforeach()
