# For the scripts that fail system calls under strace. quorv_traced_by(VAR
# OPTION...) sets VAR to the command prefix that runs a program traced with
# those strace options (with the leak check off: it does not work under
# ptrace); without strace it says so and ends the script, skipped.
macro(quorv_traced_by var)
  find_program(STRACE strace)
  if(NOT STRACE)
    message(STATUS "skipped: strace is not installed")
    return()
  endif()
  set(_quorv_asan_options "detect_leaks=0")
  if(NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
    set(_quorv_asan_options "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  endif()
  set(${var} "${CMAKE_COMMAND}" -E env "ASAN_OPTIONS=${_quorv_asan_options}" "${STRACE}" ${ARGN})
endmacro()
