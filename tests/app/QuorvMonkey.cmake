# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DSEED=<n> -DFRAMES=<n> [-DPUZZLES=ON] [-DANIMATED=ON]
#       -P QuorvMonkey.cmake
# The testers' random player on the whole game: two runs on one data folder,
# each pressing whatever takes input on every screen for FRAMES frames. Each
# run ends clean (no fault of the random player's checks, no sanitizer
# report), and the second starts from the record the first saved. With
# PUZZLES the player favours the top dialog and the start dialog's Play:
# each run must enter a puzzle's turns, and the first must end a level.
# ANIMATED plays animations at their length (no --fast), so inputs land
# during shots, drops, spins and dialogs' animations; its runs are too short
# to end a level.
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")
set(extra)
if(PUZZLES)
  list(APPEND extra --monkey-puzzles)
endif()
if(NOT ANIMATED)
  list(APPEND extra --fast)
endif()

function(monkey_run what var)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --monkey ${extra} --seed ${SEED} --frames ${FRAMES}
                          --start-time 2026-03-01T09:00:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 1500)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "monkey fault")
    string(REGEX MATCHALL "quorv: frame [0-9]+: monkey fault[^\n]*" faults "${output}")
    string(LENGTH "${output}" length)
    set(tail_from 0)
    if(length GREATER 6000)
      math(EXPR tail_from "${length} - 6000")
    endif()
    string(SUBSTRING "${output}" ${tail_from} -1 tail)
    message(FATAL_ERROR "${what} (seed ${SEED}): exit ${result}\n${faults}\n${errors}\n...${tail}")
  endif()
  if(NOT output MATCHES "quorv: monkey sent [0-9]+ inputs [^\n]*; record ([^\n]*)")
    message(FATAL_ERROR "${what} (seed ${SEED}): no summary of the random player\n${output}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(monkey_output "${output}" PARENT_SCOPE)
  if(PUZZLES AND NOT output MATCHES "entered [1-9][0-9]* puzzle turns, ended ([0-9]+) levels")
    message(FATAL_ERROR "${what} (seed ${SEED}): no puzzle was played")
  endif()
  set(levels_ended "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

monkey_run("the first run" first)
if(PUZZLES AND NOT ANIMATED AND levels_ended EQUAL 0)
  message(FATAL_ERROR "the first run (seed ${SEED}) ended no level")
endif()
monkey_run("the run on its record" second)
if(NOT monkey_output MATCHES "quorv: monkey starts from record ([^\n]*)")
  message(FATAL_ERROR "the second run read no record:\n${monkey_output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL first)
  message(FATAL_ERROR "the second run started from ${CMAKE_MATCH_1}, the first saved ${first}")
endif()
message(STATUS "seed ${SEED}: ${first} / ${second}")
