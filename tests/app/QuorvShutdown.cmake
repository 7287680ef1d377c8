# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DSEED=<1|2> -P QuorvShutdown.cmake
# The host stopped by a frame bound in the middle of a level tears the game
# down cleanly from the state it stopped in: mid-shot, mid-drop, mid-spin,
# inside a dialog, during the victory chain. A whole run of the seed gives
# the frames at which those states start; the same seed stopped there (by
# --level-frames: exit 4, by --frames: exit 0) stops in that state, and no
# run reports a sanitizer error.
file(REMOVE_RECURSE "${WORK_DIR}")

function(run name expected)
  set(data "${WORK_DIR}/${name}")
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --autoplay 1 --fast ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
  if(NOT result EQUAL expected OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "${name} (${ARGN}): exit ${result}, not ${expected}\n${errors}\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
  set(run_errors "${errors}" PARENT_SCOPE)
endfunction()

# The frame at which the first <state> starts (from <from>, when given, and
# followed at once by the start of <then>, when given) in the whole run's output.
function(start_frame output state from then var)
  set(pattern "quorv: frame ([0-9]+): (start|push) ${state} \\(from ${from}")
  if(then)
    set(pattern "${pattern}[^\n]*\nquorv: frame [0-9]+: start ${then} ")
  endif()
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "the whole run never starts ${state}:\n${output}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Seed 2 wins level 1, seed 1 loses it (through the continue offer).
set(seed ${SEED})
run(whole 0 --seed ${seed})
set(whole "${run_output}")
if(NOT whole MATCHES "quorv: frame ([0-9]+): player taps play for level 1")
  message(FATAL_ERROR "seed ${seed}: no play tap:\n${whole}")
endif()
set(tap ${CMAKE_MATCH_1})

# seed|state|frames into the state|how the run is stopped[|the state before[|the state after]]
set(cases
  "2|Spinning|3|level"
  "2|KoStateShootingGem|1|level"
  "2|KoStateDroppingPieces|5|level"
  "2|KoStateVictoryConvertMoves|20|level"
  "2|KoStateVictoryMatch|10|frames"
  "2|KoStateAwardingGold|30|frames"
  "2|KoStateCombiningBursts|2|frames|Showing potential Move|KoStateFiringSuperwildCombo"
  "1|Continue Dialog|5|level"
  "1|Continue Dialog|15|frames"
  "1|Start Puzzle Dialog|5|level|Continue Dialog"
  "2|End Puzzle|1|frames")
list(FILTER cases INCLUDE REGEX "^${seed}[|]")
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 1 state)
  list(GET parts 2 into)
  list(GET parts 3 how)
  set(from "")
  list(LENGTH parts fields)
  if(fields GREATER 4)
    list(GET parts 4 from)
  endif()
  set(then "")
  if(fields GREATER 5)
    list(GET parts 5 then)
  endif()
  start_frame("${whole}" "${state}" "${from}" "${then}" at)
  math(EXPR stop "${at} + ${into}")
  string(REPLACE " " "_" name "${state}_${how}")
  if(how STREQUAL "level")
    # Frames counted from the play tap; the level is left unfinished.
    math(EXPR bound "${stop} - ${tap}")
    run(${name} 4 --seed ${seed} --level-frames ${bound})
    set(expected "quorv: level 1 not finished within ${bound} frames; stopped in state ${state}\n")
    if(NOT run_errors MATCHES "${expected}")
      message(FATAL_ERROR "${name}: not stopped in ${state} by --level-frames ${bound}:\n${run_errors}")
    endif()
  else()
    run(${name} 0 --seed ${seed} --frames ${stop})
    if(NOT run_output MATCHES "quorv: state ${state} after ${stop} frames \\(frame limit\\)")
      message(FATAL_ERROR "${name}: not stopped in ${state} by --frames ${stop}:\n${run_output}")
    endif()
  endif()
endforeach()
list(LENGTH cases count)
message(STATUS "seed ${seed}: ${count} runs stopped mid-level shut down cleanly")
