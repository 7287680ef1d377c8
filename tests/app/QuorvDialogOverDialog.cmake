# A dialog pushed over another (the shop over the continue offer) is answered
# with its own buttons, not with the same-named buttons of the one below:
# with seed 1 the continue offer of level 1's second play opens the shop, and
# the run still plays both levels to their end and comes back to the map.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --autoplay 2 --fast --seed 1
                        --start-time 2026-03-01T09:00:00Z --level-frames 20000
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quorv exited with ${result}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "quorv: state Main Map after [0-9]+ frames \\(2 levels played\\)")
  message(FATAL_ERROR "two levels were not played back to the map:\n${output}")
endif()
# Each push over a dialog is answered inside the pushed dialog, and the one
# below is not pressed until the pushed one is gone.
string(REGEX MATCHALL "quorv: frame [0-9]+: (push [^\n]* \\(from [^\n]*Dialog\\)|player presses [A-Za-z]+ in [^\n]*|pop [^\n]*)" steps "${output}")
set(open "")
foreach(step IN LISTS steps)
  if(step MATCHES "push (.*) \\(from (.*Dialog)\\)$")
    set(open "${CMAKE_MATCH_1}")
  elseif(step MATCHES "pop ")
    set(open "")
  elseif(open AND step MATCHES "player presses [A-Za-z]+ in (.*)$")
    if(NOT CMAKE_MATCH_1 STREQUAL open)
      message(FATAL_ERROR "pressed a button of ${CMAKE_MATCH_1} while ${open} was on top:\n${output}")
    endif()
  endif()
endforeach()
message(STATUS "${steps}")
