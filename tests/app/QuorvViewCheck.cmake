# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DARGS=<run arguments, ;-separated> -P QuorvViewCheck.cmake
# One run of the testers' host that compares the puzzle's views with the
# game logic's boards whenever the puzzle waits for the player and as each
# level ends: it must compare at least once and find no difference.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/data" --start-time 2026-03-01T09:30:00Z --check-views ${ARGS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
string(REGEX MATCHALL "quorv: frame [0-9]+: view differs[^\n]*" differences "${output}")
string(REPLACE ";" "\n" differences "${differences}")
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "exit ${result}\n${differences}\n${errors}")
endif()
if(NOT output MATCHES "quorv: view check: ([1-9][0-9]*) checks in [0-9]+ waits, 0 differences")
  message(FATAL_ERROR "no comparison, or differences:\n${differences}\n${output}")
endif()
message(STATUS "${CMAKE_MATCH_1} comparisons, no difference")
