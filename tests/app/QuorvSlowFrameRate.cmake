# cmake -DQUORV=<quorv> -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvSlowFrameRate.cmake
# At a low frame rate the map opens the next level's start dialog (through
# an event's start dialog) before the scripted player's play tap: that level
# is the run's level, with its board line and frame bound, and no second
# level is played. Levels 2 and 5 (the last: once it is over, nothing but
# the coming-soon notice is left to tap).
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(case "1|1" "4|2")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 before)
  list(GET parts 1 seed)
  math(EXPR level "${before} + 1")
  set(data "${WORK_DIR}/data_${level}")
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --completed-levels ${before} --frames 120
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the starting record: exit ${result}\n${errors}")
  endif()
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --autoplay 1 --seed ${seed} --fps 24
                          --level-frames 12000
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "Level${level} at 24 frames a second: exit ${result}\n${errors}\n${output}")
  endif()
  string(REGEX MATCHALL "start Start Puzzle \\(from Switch Screens\\)" puzzles "${output}")
  list(LENGTH puzzles count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Level${level}: ${count} puzzles played for one level:\n${output}")
  endif()
  # The board line comes before the level's first action.
  string(FIND "${output}" "player sees level 1 board " board)
  string(REGEX MATCH "player (shoots|spins)" first "${output}")
  string(FIND "${output}" "${first}" action)
  if(board EQUAL -1 OR action EQUAL -1 OR board GREATER action OR
     NOT output MATCHES "player sees level 1 board [0-9a-f]+ \\(Level${level}\\)")
    message(FATAL_ERROR "Level${level}: no board line before the first action:\n${output}")
  endif()
  if(NOT output MATCHES "quorv: state Main Map after [0-9]+ frames \\(1 levels played\\)")
    message(FATAL_ERROR "Level${level} was not played back to the map:\n${output}")
  endif()
endforeach()
