# Cross build of IA32 PE32 EFI images with clang and lld-link.
# Use: cmake -S . -B build-img -DCMAKE_TOOLCHAIN_FILE=cmake/ia32-efi-toolchain.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i686)

find_program(OSK_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(OSK_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
find_program(OSK_LLVM_AR NAMES llvm-ar llvm-ar-14 REQUIRED)

set(CMAKE_CXX_COMPILER ${OSK_CLANGXX})
# C is for the example applications (examples/); the images that use it enable it.
find_program(OSK_CLANG NAMES clang clang-14 REQUIRED)
set(CMAKE_C_COMPILER ${OSK_CLANG})
set(CMAKE_LINKER ${OSK_LLD_LINK} CACHE FILEPATH "PE/COFF linker" FORCE)
set(CMAKE_AR ${OSK_LLVM_AR} CACHE FILEPATH "archiver" FORCE)

# Compiler checks must not try to link: nothing links without an entry point.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The target triple has to be in the initial flags; CMAKE_CXX_COMPILER_TARGET
# alone does not reach every compile. Freestanding: no host headers, no
# exceptions or RTTI, no SSE/MMX state, no stack probes or cookies, which
# nothing in firmware would provide.
set(CMAKE_CXX_FLAGS_INIT
  "--target=i686-unknown-windows-msvc -std=c++17 -O2 -ffreestanding -fno-exceptions -fno-rtti -fshort-wchar -mno-red-zone -mno-sse -mno-mmx -fno-stack-protector -mno-stack-arg-probe -nostdlibinc -fno-ms-compatibility -fno-delayed-template-parsing")

# The same target and freestanding flags for C.
set(CMAKE_C_FLAGS_INIT
  "--target=i686-unknown-windows-msvc -std=c11 -O2 -ffreestanding -fshort-wchar -mno-red-zone -mno-sse -mno-mmx -fno-stack-protector -mno-stack-arg-probe -nostdlibinc -fno-ms-compatibility")

set(CMAKE_EXECUTABLE_SUFFIX .efi)
set(CMAKE_EXECUTABLE_SUFFIX_C .efi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .efi)

# Each image adds /entry and /subsystem through its link options. /Brepro
# puts a hash of the image where the link time would go, so that two builds
# of one source are byte-identical (firmware.image_reproducible checks it).
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_LINKER> /nologo /nodefaultlib /debug:none /base:0 /Brepro <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES> /out:<TARGET>")
set(CMAKE_C_LINK_EXECUTABLE ${CMAKE_CXX_LINK_EXECUTABLE})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
