# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -DCASE=<setting>
#       -P QuorvGameConfigEdges.cmake
# Plays the first level (seed 3: lost, a continue bought, lost again) on a
# copy of the shipped content whose game config holds CASE's setting at an
# edge the config's checks accept: the level ends as the case expects, with
# no sanitizer report and no wait without end.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
set(config "${WORK_DIR}/content/Config/PelloraConfig.voconfig")

# Sets the game config's member KEY to the JSON text VALUE.
function(set_game_config key value)
  # Past the byte-order mark, which the JSON reader of CMake does not take.
  file(READ "${config}" mark LIMIT 3 HEX)
  set(offset 0)
  if(mark STREQUAL "efbbbf")
    set(offset 3)
  endif()
  file(READ "${config}" text OFFSET ${offset})
  string(JSON text SET "${text}" "${key}" "${value}")
  file(WRITE "${config}" "${text}")
endfunction()

if(CASE STREQUAL "ContinueGrantsNoTurns")
  # A continue that grants no moves still leaves one to play: the level
  # goes on to its next loss and offer, and the player can decline it.
  set_game_config(TurnsForContinuing 0)
  set(expected_output "start Using Continue Token.*player shoots.*start Continue Dialog.*\\(1 levels played\\)")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content"
                        --autoplay 1 --fast --seed 3 --level-frames 6000
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 200)
if(errors MATCHES "runtime error|Sanitizer|terminate called")
  message(FATAL_ERROR "${CASE}: the run reported a fault:\n${errors}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CASE}: quorv exited with ${result}\n${errors}\n${output}")
endif()
if(NOT output MATCHES "${expected_output}")
  message(FATAL_ERROR "${CASE}: the run does not say ${expected_output}:\n${output}")
endif()
