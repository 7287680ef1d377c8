# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvMonkeyPace.cmake
# The random player presses as often per second of the game's clock at 144
# frames a second as at 60, and clicks the puzzle's settings toggle at most
# once in half a second. Each such click holds the turn for the slider's
# transition: faster, they queue up and stall the turn (a bad move, the
# victory's cash-in) until its own check of stuck states fires.
file(REMOVE_RECURSE "${WORK_DIR}")
set(counts)
foreach(run "60;600" "144;1440")
  list(GET run 0 fps)
  list(GET run 1 frames)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/data_${fps}" --monkey --seed 4 --fps ${fps}
                          --frames ${frames} --start-time 2026-03-01T09:00:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "--fps ${fps}: exit ${result}\n${errors}")
  endif()
  if(NOT output MATCHES "quorv: monkey sent ([0-9]+) inputs in ${frames} frames")
    message(FATAL_ERROR "--fps ${fps}: no summary of the random player")
  endif()
  list(APPEND counts ${CMAKE_MATCH_1})
endforeach()
list(GET counts 0 at60)
list(GET counts 1 at144)
# Ten seconds each: the draws differ, the pace must not.
math(EXPR bound "${at60} * 3 / 2")
if(at144 GREATER bound)
  message(FATAL_ERROR "the random player sent ${at144} inputs in 10 s at 144 frames a second, ${at60} at 60")
endif()

execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/data_toggle" --monkey --monkey-puzzles --monkey-verbose
                        --fast --seed 4 --frames 1500 --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "puzzles: exit ${result}\n${errors}")
endif()
string(REGEX MATCHALL "quorv: frame [0-9]+: monkey click SettingsToggle" clicks "${output}")
list(LENGTH clicks count)
if(count LESS 5)
  message(FATAL_ERROR "the random player clicked the settings toggle ${count} times in 1500 frames")
endif()
set(last -1000)
foreach(click IN LISTS clicks)
  string(REGEX MATCH "[0-9]+" frame "${click}")
  math(EXPR gap "${frame} - ${last}")
  if(gap LESS 30)
    message(FATAL_ERROR "settings toggle clicked at frame ${last} and again at frame ${frame}")
  endif()
  set(last ${frame})
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
