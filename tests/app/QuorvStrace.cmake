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

# quorv_main_thread_call(VAR LOG CALL PATTERN FIRST|LAST [AFTER REGEX]) sets
# VAR to the place, among the main thread's CALLs in strace's LOG (the first
# thread in it is the main one), of the first or last one whose line matches
# PATTERN, counted as strace's injection counts them; 0 when none does. With
# AFTER, only a CALL that comes after the main thread's first line (of any
# call traced) matching REGEX is taken.
function(quorv_main_thread_call var log call pattern which)
  cmake_parse_arguments(PARSE_ARGV 5 _arg "" "AFTER" "")
  file(STRINGS "${log}" lines REGEX "^[0-9]+ +[a-z0-9_]+\\(")
  set(found 0)
  if(lines)
    list(GET lines 0 first)
    string(REGEX MATCH "^[0-9]+" main "${first}")
    set(count 0)
    set(seen TRUE)
    if(DEFINED _arg_AFTER)
      set(seen FALSE)
    endif()
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^${main} ")
        continue()
      endif()
      if(line MATCHES "^[0-9]+ +${call}\\(")
        math(EXPR count "${count} + 1")
        if(seen AND line MATCHES "${pattern}" AND (which STREQUAL "LAST" OR found EQUAL 0))
          set(found ${count})
        endif()
      endif()
      if(NOT seen AND line MATCHES "${_arg_AFTER}")
        set(seen TRUE)
      endif()
    endforeach()
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
