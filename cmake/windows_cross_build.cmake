# The Windows build made on Linux: protocol, configuration tables, the workbook writer with its
# file replacement and the Win32 part of the platform layer, plus their tests. Nothing here
# needs Qt or hidapi. Included from the top-level CMakeLists.txt when cross-compiling.
set(CMAKE_AUTOMOC OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_subdirectory(src/protocol)
add_subdirectory(src/config)
add_subdirectory(src/xls)
add_subdirectory(src/platform)

if(VX_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
