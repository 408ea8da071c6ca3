# Helpers shared by the folder CMakeLists: a library per folder, a test program per test folder.

# vellomar_library(<target> [DEPS <targets...>])
# Builds every .cpp in the calling folder into <target>. A folder without sources yet gives an
# interface target, so dependants can already name it.
function(vellomar_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# vellomar_tests(<target> [DEPS <targets...>] [PREFIX <text>] [OUTPUT_ROOT <dir>])
# Builds every *_test.cpp in the calling folder into one GoogleTest program registered with CTest.
# A second program over the same tests takes a PREFIX for its CTest names and an OUTPUT_ROOT of its
# own for the files its tests write (test_output/...), so the two can run side by side.
function(vellomar_tests target)
  cmake_parse_arguments(ARG "" "PREFIX;OUTPUT_ROOT" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT _sources)
    return()
  endif()
  if(NOT ARG_OUTPUT_ROOT)
    set(ARG_OUTPUT_ROOT ${PROJECT_BINARY_DIR})
  endif()
  add_executable(${target} ${_sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VELLOMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELLOMAR_BINARY_DIR="${ARG_OUTPUT_ROOT}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${ARG_PREFIX}")
endfunction()
