# The Windows build made on Linux: every layer that needs no Qt or hidapi (cmake/windows_layers.cmake),
# plus the test programs that exercise them only. Included from the top-level CMakeLists.txt when
# cross-compiling; the native build runs the programs under Wine (tests/windows).
include(${CMAKE_CURRENT_LIST_DIR}/windows_layers.cmake)
set(CMAKE_AUTOMOC OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_subdirectory(src/protocol)
add_subdirectory(src/config)
add_subdirectory(src/records)
add_subdirectory(src/xls)
add_subdirectory(src/colour)
add_subdirectory(src/platform)

if(NOT VX_BUILD_TESTS)
  return()
endif()
enable_testing()

# The tests/ areas call vx_add_test for every program; here it builds only those of the rule
# above, with GoogleTest built for Windows in tests/windows.
function(vx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  vx_test_runs_on_windows(on_windows ${ARG_LIBS})
  if(on_windows)
    vx_windows_test(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  endif()
endfunction()

add_subdirectory(tests/windows) # first: GoogleTest and vx_windows_test
foreach(area ${VX_WINDOWS_TEST_AREAS})
  add_subdirectory(tests/${area})
endforeach()
