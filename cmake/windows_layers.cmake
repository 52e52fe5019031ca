# What the Windows build holds: the libraries that need no Qt, and the test areas whose test
# programs it builds too. A test program of these areas runs under Wine when it links nothing
# but these libraries; the native build and the cross build both decide by this one rule.
set(VX_WINDOWS_LAYERS protocol config records_data xls platform_native platform_locks colour)
set(VX_WINDOWS_TEST_AREAS protocol config records colour)

# Sets `out` to TRUE when a test program of the current test area linking `libs` belongs to
# the Windows build.
function(vx_test_runs_on_windows out)
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(result FALSE)
  if(area IN_LIST VX_WINDOWS_TEST_AREAS)
    set(result TRUE)
    foreach(lib ${ARGN})
      if(NOT lib IN_LIST VX_WINDOWS_LAYERS)
        set(result FALSE)
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
