# Shared compile settings and helpers for every target of the project.

add_library(ss_warnings INTERFACE)
target_compile_options(ss_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(STEELSHIFT_WERROR)
  target_compile_options(ss_warnings INTERFACE -Werror)
endif()
if(STEELSHIFT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ss_library(NAME SOURCES... [LIBS ...]) : a static engine or game library.
function(ss_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ss_warnings)
endfunction()

# ss_test(NAME SOURCES... [LIBS ...]) : a GoogleTest program registered with CTest.
function(ss_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main ss_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    STEELSHIFT_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets"
    STEELSHIFT_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    STEELSHIFT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
