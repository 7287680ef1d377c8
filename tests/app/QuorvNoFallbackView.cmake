# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DSEED=<seed> -DWON=<0|1> -P QuorvNoFallbackView.cmake
# One level played to its end from an empty data folder: every board piece
# shows its own view (no fallback view is logged), the run won or lost as
# its seed plays, and the host exits 0 with no sanitizer report.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --autoplay 1 --fast --seed ${SEED}
                        --start-time 2026-01-01T00:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "seed ${SEED}: exit ${result}\n${errors}\n${output}")
endif()
if(output MATCHES "fallback view" OR errors MATCHES "fallback view")
  string(REGEX MATCH "[^\n]*fallback view[^\n]*" first "${output}${errors}")
  message(FATAL_ERROR "seed ${SEED}: a piece shows the fallback view:\n${first}")
endif()
if(NOT output MATCHES "quorv: state Main Map after [0-9]+ frames \\(1 levels played\\), ${WON} levels won")
  message(FATAL_ERROR "seed ${SEED}: not back on the map with ${WON} levels won:\n${output}")
endif()
if(NOT output MATCHES "player sees level 1 board")
  message(FATAL_ERROR "seed ${SEED}: no board was loaded:\n${output}")
endif()
