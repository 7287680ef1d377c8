# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvShippedAssets.cmake
# Four levels played from an empty data folder with seed 14 (three of them
# won): the timed event starts, its bar shows in the start-puzzle dialogs and
# the roll-ups, its rewards dialog opens, and a won star opens the to-do list
# on the map. Every template, picture and clip the shipped content
# names for that is there: no run logs a missing one, a failed assertion or
# a fallback view.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --autoplay 4 --fast --seed 14
                        --start-time 2026-03-01T09:30:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "exit ${result}\n${errors}\n${output}")
endif()
foreach(opened "push Event Start Dialog" "push Event Rewards Dialog" "push Todo Dialog \\(from Main Map\\)"
               "player presses ActionButton in Todo Dialog")
  if(NOT output MATCHES "${opened}")
    message(FATAL_ERROR "the run never reached '${opened}':\n${output}")
  endif()
endforeach()
set(missing "Null template asset|could not be made|cannot be made|could not be placed|cannot show its|Asset Bundle does not exist|fallback view|Assertion Failed")
string(REGEX MATCHALL "[^\n]*(${missing})[^\n]*" found "${output}\n${errors}")
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "the run logs missing assets:\n${found}")
endif()
