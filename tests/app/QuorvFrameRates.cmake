# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvFrameRates.cmake
# Frame steps longer than the game's shortest timed waits, and very short
# ones: each run gets past the splash to the map and ends at its frame limit,
# without a loop spinning inside one frame.
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(fps 1 2 1000)
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data_${fps}" --fps ${fps} --frames 120
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "--fps ${fps}: quorv exited with ${result}\n${errors}\n${output}")
  endif()
  if(output MATCHES "Infinite Loop Detected" OR NOT output MATCHES "Stopped after 120 frames \\(frame limit\\) in state Main Map")
    message(FATAL_ERROR "--fps ${fps}: the run did not reach its frame limit on the map:\n${errors}\n${output}")
  endif()
endforeach()
