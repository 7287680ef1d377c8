# cmake -DQUORV=<quorv> -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DLEVEL=<n> -P QuorvEveryLevel.cmake
# One shipped level played to its end by the scripted player. The testers'
# build writes the starting record with the game's own progress and save
# (levels 1..n-1 completed); the player's build starts from it, plays level
# n once, won or lost, and is back on the map within the frame bound. The
# outcome does not matter, so no draw of the game decides whether the run
# reaches the level.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")
set(level_frames 12000)
math(EXPR before "${LEVEL} - 1")

function(check_clean what result expected errors)
  if(NOT result EQUAL expected OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "${what}: exit ${result}, not ${expected}\n${errors}")
  endif()
endfunction()

function(completed_puzzles var)
  quorv_player_record(record "${data}")
  quorv_read_record(text mark "${record}")
  string(JSON puzzles ERROR_VARIABLE error GET "${text}" PuzzlesCompleted)
  if(error)
    set(puzzles 0)
  endif()
  set(${var} ${puzzles} PARENT_SCOPE)
endfunction()

if(before GREATER 0)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --completed-levels ${before} --frames 120
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  check_clean("the starting record" "${result}" 0 "${errors}")
  completed_puzzles(puzzles)
  if(NOT puzzles EQUAL before)
    message(FATAL_ERROR "the starting record holds ${puzzles} completed puzzles, not ${before}")
  endif()
endif()

execute_process(COMMAND "${QUORV}" --data-dir "${data}" --autoplay 1 --fast --seed ${LEVEL}
                        --level-frames ${level_frames}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
check_clean("level ${LEVEL}" "${result}" 0 "${errors}\n${output}")
if(NOT output MATCHES "quorv: frame [0-9]+: player sees level 1 board [0-9a-f]+ \\(Level${LEVEL}\\)")
  message(FATAL_ERROR "the run did not load Level${LEVEL}:\n${output}")
endif()
if(NOT output MATCHES "quorv: state Main Map after ([0-9]+) frames \\(1 levels played\\), ([01]) levels won, [1-9][0-9]* moves")
  message(FATAL_ERROR "Level${LEVEL} was not played back to the map:\n${output}")
endif()
set(frames ${CMAKE_MATCH_1})
set(won ${CMAKE_MATCH_2})
# A won level is completed in the record; a lost one is not.
completed_puzzles(puzzles)
math(EXPR expected "${before} + ${won}")
if(NOT puzzles EQUAL expected)
  message(FATAL_ERROR "Level${LEVEL}: ${won} won, but the record holds ${puzzles} completed puzzles")
endif()
if(won)
  set(outcome "won")
else()
  set(outcome "lost")
endif()
message(STATUS "Level${LEVEL} ${outcome} in a run of ${frames} frames")
