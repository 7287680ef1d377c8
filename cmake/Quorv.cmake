# Shared build rules: warnings, sanitizers, one static library per folder,
# one GoogleTest binary per subsystem folder.

set(QUORV_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12's optimizer sees impossible overlaps in the standard library's own
# string concatenation once it is inlined; the warning names no fault of ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QUORV_WARNINGS -Wno-restrict)
endif()

if(QUORV_BUILD_FUZZ)
  # The fuzz tree: every library carries libFuzzer's coverage hooks beside
  # AddressSanitizer and UBSan; each fuzz target links the libFuzzer driver.
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORV_BUILD_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(QUORV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # clang 14 cannot place the function-type check's data beside coroutine
  # parts under coverage hooks ("Cannot represent a difference across sections").
  add_compile_options(${QUORV_SANITIZER_FLAGS} -fno-sanitize=function -fsanitize=fuzzer-no-link $<$<CONFIG:Debug>:-O1>)
  add_link_options(${QUORV_SANITIZER_FLAGS})
elseif(QUORV_TSAN)
  # ThreadSanitizer cannot be combined with AddressSanitizer.
  set(QUORV_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${QUORV_SANITIZER_FLAGS})
  add_link_options(${QUORV_SANITIZER_FLAGS})
elseif(QUORV_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  # GCC leaves float-to-int overflow out of "undefined"; clang's has it.
  set(QUORV_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
      -fno-omit-frame-pointer)
  add_compile_options(${QUORV_SANITIZER_FLAGS})
  add_link_options(${QUORV_SANITIZER_FLAGS})
  # The checks' data (source locations, type descriptors) gives each program
  # some twelve million absolute pointers: a position-independent program
  # relocates them all at every start, a quarter of a short test's time.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  # clang's "undefined" adds the function-type check, which GCC does not have; clang 14
  # cannot emit its data beside coroutine parts ("Cannot represent a difference across sections").
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# Links of the sanitizer-instrumented test binaries take close to 4 GB each
# and a heavy test file's compile up to about 1.5 GB: the pools are sized from
# the machine's memory so that a full build never runs out of it.
cmake_host_system_information(RESULT QUORV_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
cmake_host_system_information(RESULT QUORV_CORES QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR quorv_links "${QUORV_MEMORY_MB} / 10240")
if(quorv_links LESS 1)
  set(quorv_links 1)
elseif(quorv_links GREATER 4)
  set(quorv_links 4)
endif()
math(EXPR quorv_compiles "(${QUORV_MEMORY_MB} - ${quorv_links} * 4096) / 1536")
math(EXPR quorv_max_compiles "${QUORV_CORES} + 2")
if(quorv_compiles LESS 1)
  set(quorv_compiles 1)
elseif(quorv_compiles GREATER quorv_max_compiles)
  set(quorv_compiles ${quorv_max_compiles})
endif()
set(QUORV_LINK_JOBS ${quorv_links} CACHE STRING "Links that may run at once")
set(QUORV_COMPILE_JOBS ${quorv_compiles} CACHE STRING "Compiles that may run at once")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS
  quorv_link=${QUORV_LINK_JOBS} quorv_compile=${QUORV_COMPILE_JOBS})
set(CMAKE_JOB_POOL_LINK quorv_link)
set(CMAKE_JOB_POOL_COMPILE quorv_compile)

# lld links the large test binaries in a third of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUORV_HAVE_LLD)
if(QUORV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The sanitizer trees link two dozen large test binaries: their debug
# sections are stored compressed (the symbolizer and gdb read them as is).
if(NOT QUORV_BUILD_FUZZ AND (QUORV_TSAN OR (QUORV_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")))
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# quorv_add_library(<target> [DIRS <dir>...] [DEPS <target>...])
# Sources are every .cpp in the listed folders (default: the current one).
function(quorv_add_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A folder that holds only headers so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUORV_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# quorv_add_test(<name> DEPS <target>...)
# Builds every .cpp of the current folder into the binary test_<name>.
function(quorv_add_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE ${QUORV_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "TZ=UTC;ASAN_OPTIONS=detect_leaks=1")
endfunction()
