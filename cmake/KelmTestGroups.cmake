# Run by ctest when it starts (kelm_add_test_suite in Kelm.cmake): asks a test
# executable for its cases and registers one ctest entry per GoogleTest suite,
# running that suite's cases through --gtest_filter in one process.
#
# One process per case started a whole (sanitized, GL-loading) executable for
# every case, which cost more than many of the cases themselves. A group still
# names itself when its process crashes, and GoogleTest's own output inside it
# names the case that was running.
#
# Expects KELM_TG_EXE, KELM_TG_EMULATOR (may be empty), KELM_TG_WORK_DIR,
# KELM_TG_OUT (the file of add_test calls to write), KELM_TG_TIMEOUT and
# KELM_TG_COSTS (may be empty): the entries' COST property, a bare number for
# every entry, <suite>=<seconds> for one suite.

function(kelm_write_test_groups)
  if(NOT EXISTS "${KELM_TG_EXE}")
    # Named after the executable so that ctest reports the missing build.
    get_filename_component(_name "${KELM_TG_EXE}" NAME_WE)
    file(WRITE "${KELM_TG_OUT}"
         "add_test([==[${_name}_NOT_BUILT]==] [==[${_name}_NOT_BUILT]==])\n")
    return()
  endif()
  execute_process(
    COMMAND ${KELM_TG_EMULATOR} "${KELM_TG_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${KELM_TG_WORK_DIR}"
    TIMEOUT ${KELM_TG_TIMEOUT}
    OUTPUT_VARIABLE _listing
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${KELM_TG_EXE} failed (${_result}):\n${_listing}\n${_errors}")
  endif()

  string(REPLACE "\r" "" _listing "${_listing}")
  # List separators inside names would split them.
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  set(_suites)
  set(_suite)
  foreach(_line IN LISTS _lines)
    # Comments after a name: "  # GetParam() = ..." or "  # TypeParam = ...".
    string(REGEX REPLACE " *#.*$" "" _line "${_line}")
    if(_line MATCHES "^  ([^ ]+)$")
      set(_case "${CMAKE_MATCH_1}")
      if(_suite AND NOT _case MATCHES "^DISABLED_" AND NOT _suite MATCHES "(^|/)DISABLED_")
        set(_enabled_${_suite} 1)
      endif()
    elseif(_line MATCHES "^([^ ]+)\\.$")
      set(_suite "${CMAKE_MATCH_1}")
      list(APPEND _suites "${_suite}")
    endif()
  endforeach()

  set(_default_cost)
  foreach(_figure IN LISTS KELM_TG_COSTS)
    if(_figure MATCHES "^(.+)=([0-9.]+)$")
      set(_cost_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(_figure MATCHES "^[0-9.]+$")
      set(_default_cost ${_figure})
    else()
      message(FATAL_ERROR "Cost \"${_figure}\" of ${KELM_TG_EXE} is neither <seconds> nor <suite>=<seconds>")
    endif()
  endforeach()

  # Named "<executable>:<suite>": suite names repeat between executables.
  get_filename_component(_program "${KELM_TG_EXE}" NAME_WE)
  set(_text "")
  set(_command)
  foreach(_word IN LISTS KELM_TG_EMULATOR)
    string(APPEND _command "[==[${_word}]==] ")
  endforeach()
  string(APPEND _command "[==[${KELM_TG_EXE}]==]")
  foreach(_suite IN LISTS _suites)
    set(_entry "${_program}:${_suite}")
    string(APPEND _text
      "add_test([==[${_entry}]==] ${_command} [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_entry}]==] PROPERTIES WORKING_DIRECTORY [==[${KELM_TG_WORK_DIR}]==])\n")
    set(_cost ${_default_cost})
    if(DEFINED _cost_of_${_suite})
      set(_cost ${_cost_of_${_suite}})
    endif()
    if(NOT _cost STREQUAL "")
      string(APPEND _text "set_tests_properties([==[${_entry}]==] PROPERTIES COST ${_cost})\n")
    endif()
    if(NOT _enabled_${_suite})
      string(APPEND _text "set_tests_properties([==[${_entry}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
  endforeach()
  file(WRITE "${KELM_TG_OUT}" "${_text}")
endfunction()

kelm_write_test_groups()
