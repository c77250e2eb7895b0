# Shared compile settings and helpers for every target of the project.

add_library(ss_warnings INTERFACE)
target_compile_options(ss_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(STEELSHIFT_WERROR)
  target_compile_options(ss_warnings INTERFACE -Werror)
endif()
if(STEELSHIFT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Leak checking stays on. Mesa unloads its driver before the leak checker runs, which leaves
  # the driver's own allocations without a library to suppress them by; loading the software
  # driver (the one Xvfb uses) for the whole test process keeps it mapped, so
  # tests/sanitizer/lsan.supp can name it. The sanitizer runtime must come first.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE SS_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_file(SS_SOFTWARE_GL_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(SS_SOFTWARE_GL_DRIVER AND EXISTS "${SS_ASAN_RUNTIME}")
    set(SS_TEST_ENVIRONMENT "LD_PRELOAD=${SS_ASAN_RUNTIME}:${SS_SOFTWARE_GL_DRIVER}")
  endif()
  # Test programs that never open GL take full stacks for every allocation: the fast
  # unwinder stops inside system libraries built without frame pointers, and a suppression
  # such as SDL's per-thread error text (lsan.supp) needs the frames above it. (With the GL
  # driver loaded, full unwinding stalls, so the others keep the fast one.)
  set(SS_FULL_STACK_TESTS web_tests)
endif()
if(STEELSHIFT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "STEELSHIFT_FUZZ needs clang (the fuzz preset sets it)")
  endif()
  # Every library is instrumented for coverage; only the fuzz programs link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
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
  set(environment "${SS_TEST_ENVIRONMENT}")
  if(name IN_LIST SS_FULL_STACK_TESTS)
    set(environment "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0")  # no GL here
  endif()
  if(environment)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
