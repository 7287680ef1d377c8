# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvMonkeyNoLevelLeft.cmake
# The random player on puzzles once every shipped level is won: the start
# dialog that the coming-soon dialog opens refuses Play (no level is left),
# and the player goes on and closes it like any other dialog.
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --frames 200 --completed-levels 5
                        --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "completing the levels: exit ${result}\n${errors}")
endif()
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --monkey --monkey-puzzles --fast --seed 3 --frames 1500
                        --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "monkey fault")
  message(FATAL_ERROR "the random player: exit ${result}\n${errors}")
endif()
if(NOT output MATCHES "Quorv \\[([0-9]+)\\] - Start Puzzle Dialog: level 6 cannot be played")
  message(FATAL_ERROR "no start dialog refused Play")
endif()
set(refused ${CMAKE_MATCH_1})
string(REGEX MATCHALL "quorv: frame [0-9]+: pop Main Map \\(from Start Puzzle Dialog\\)" closes "${output}")
foreach(close IN LISTS closes)
  string(REGEX MATCH "[0-9]+" frame "${close}")
  if(frame GREATER_EQUAL refused)
    return()
  endif()
endforeach()
message(FATAL_ERROR "the start dialog that refused Play at frame ${refused} was never closed")
