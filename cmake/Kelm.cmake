# Helpers shared by the engine's and the game's folders.
#
# kelm_add_library(<name> [DEPS <targets>...])
#   One static library per source folder, made from every .cpp in it. The project
#   root is the include root, so code includes "engine/core/TextUtils.h".
#   DEPS names only the libraries of the layers below (DEVELOPERS.md).
#   NOT_ON_WINDOWS names sources the Windows build leaves out.
#   A folder without .cpp files yet gives an interface library, so the folder's
#   dependants link before its code arrives.
function(kelm_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;NOT_ON_WINDOWS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    foreach(_left IN LISTS ARG_NOT_ON_WINDOWS)
      list(REMOVE_ITEM _sources ${CMAKE_CURRENT_SOURCE_DIR}/${_left})
    endforeach()
  endif()
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kelm_add_test_suite(<name> DEPS <targets>... [COST <seconds>|<suite>=<seconds>...])
#   One test executable per test folder, made from every .cpp in it; each
#   GoogleTest suite in it becomes one ctest entry (KELM_TESTS_PER_CASE: each
#   case). ONLY_ON_WINDOWS names the files the Windows build takes instead
#   of all of them. Tests run in their own folder under the build tree so that
#   files they make never meet the sources.
#   COST, for folders of long runs (whole games in-process) or of a long suite:
#   about how long an entry takes, for every entry of the folder (a bare
#   number) or for one suite (<suite>=<seconds>). ctest starts the dearest
#   entries first, but knows their times only from an earlier run in the same
#   build folder; on a fresh machine (CI) it would otherwise start them in the
#   order they were added, and the last long run would keep one core busy
#   while the others had nothing left to do.
function(kelm_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS;ONLY_ON_WINDOWS;COST" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32 AND ARG_ONLY_ON_WINDOWS)
    list(TRANSFORM ARG_ONLY_ON_WINDOWS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE _sources)
  endif()
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  if(KELM_TEST_CODE_O1)
    # After the build type's -O2 on the command line, so it wins.
    target_compile_options(${name} PRIVATE -O1)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KELM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KELM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KELM_TEST_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/work")
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/work)
  if(KELM_TESTS_PER_CASE)
    # Every case its own entry. The list is asked for when ctest starts: through
    # the emulator, whose first start can be slow, or from a sanitized executable
    # that loads the GL driver, either can take longer than the default 5 s on a
    # busy machine.
    # Every case of the folder gets the folder's figure.
    set(_cost)
    foreach(_figure IN LISTS ARG_COST)
      if(_figure MATCHES "^[0-9.]+$")
        set(_cost PROPERTIES COST ${_figure})
      endif()
    endforeach()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/work
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      ${_cost})
    return()
  endif()
  # One entry per GoogleTest suite (cmake/KelmTestGroups.cmake), listed when ctest
  # starts and again only after the executable or these settings changed.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  set(_groups ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake)
  set(_script ${PROJECT_SOURCE_DIR}/cmake/KelmTestGroups.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"if([==[${_script}]==] IS_NEWER_THAN [==[${_groups}]==] OR
   [==[${_include}]==] IS_NEWER_THAN [==[${_groups}]==] OR
   [==[$<TARGET_FILE:${name}>]==] IS_NEWER_THAN [==[${_groups}]==])
  set(KELM_TG_EXE [==[$<TARGET_FILE:${name}>]==])
  set(KELM_TG_EMULATOR [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
  set(KELM_TG_WORK_DIR [==[${CMAKE_CURRENT_BINARY_DIR}/work]==])
  set(KELM_TG_OUT [==[${_groups}]==])
  set(KELM_TG_TIMEOUT 120)
  set(KELM_TG_COSTS [==[${ARG_COST}]==])
  include([==[${_script}]==])
endif()
include([==[${_groups}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
