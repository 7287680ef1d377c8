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

# quorv_main_thread_call(VAR LOG CALL PATTERN FIRST|LAST) sets VAR to the
# place, among the main thread's CALLs in strace's LOG (the first thread in
# it is the main one), of the first or last one whose line matches PATTERN,
# counted as strace's injection counts them; 0 when none does.
function(quorv_main_thread_call var log call pattern which)
  file(STRINGS "${log}" lines REGEX "^[0-9]+ +${call}\\(")
  set(found 0)
  if(lines)
    list(GET lines 0 first)
    string(REGEX MATCH "^[0-9]+" main "${first}")
    set(count 0)
    foreach(line IN LISTS lines)
      if(line MATCHES "^${main} ")
        math(EXPR count "${count} + 1")
        if(line MATCHES "${pattern}" AND (which STREQUAL "LAST" OR found EQUAL 0))
          set(found ${count})
        endif()
      endif()
    endforeach()
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
