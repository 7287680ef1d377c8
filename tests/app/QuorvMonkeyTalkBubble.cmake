# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvMonkeyTalkBubble.cmake
# Level 1 opens with a talk bubble that has a continue button: the random
# player on puzzles finds that button on the puzzle screen and presses it.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/data" --monkey --monkey-puzzles --monkey-verbose --fast
                        --seed 51 --frames 900 --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "monkey fault")
  message(FATAL_ERROR "the random player: exit ${result}\n${errors}")
endif()
if(NOT output MATCHES "player sees level 1 board [0-9a-f]+ \\(Level1\\)|start Waiting For Action")
  message(FATAL_ERROR "level 1 was not played")
endif()
if(NOT output MATCHES "quorv: frame [0-9]+: monkey (click|down|up) ContinueButton in ")
  message(FATAL_ERROR "no talk bubble's continue button was on the puzzle screen")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
