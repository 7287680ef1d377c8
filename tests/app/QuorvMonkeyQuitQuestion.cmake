# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvMonkeyQuitQuestion.cmake
# The random player on puzzles favours the top dialog's controls, but the
# quit-game question of the map's back key keeps its confirming button out
# of them as of every other draw: these seeds press the back key on the map
# early, and each run must end on its frame limit, not because the game quit.
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(seed 103)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/data_${seed}" --monkey --monkey-puzzles
                          --monkey-verbose --seed ${seed} --fps 20 --frames 600 --start-time 2026-03-01T09:00:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "seed ${seed}: exit ${result}\n${errors}")
  endif()
  if(NOT output MATCHES "monkey back key in Main Map")
    message(FATAL_ERROR "seed ${seed}: the random player never pressed the back key on the map")
  endif()
  if(NOT output MATCHES "quorv: state [^\n]* after 600 frames \\(frame limit\\)")
    string(REGEX MATCH "quorv: state [^\n]*" summary "${output}")
    message(FATAL_ERROR "seed ${seed}: the run did not reach its frame limit: ${summary}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
