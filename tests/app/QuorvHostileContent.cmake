# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -DCASE=<damage>
#       -P QuorvHostileContent.cmake
# Starts the host on a copy of the shipped content damaged as CASE says: the
# run ends with the exit code and the message the case expects, never with a
# sanitizer report, and never runs on without end.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
set(config "${WORK_DIR}/content/Config")
if(CASE STREQUAL "GameConfigEmpty")
  # The main game config emptied (a byte-order mark and nothing else): the
  # game has no screens to show, so it stops at once and says why.
  execute_process(COMMAND printf "\\357\\273\\277" OUTPUT_FILE "${config}/PelloraConfig.voconfig")
  file(READ "${config}/PelloraConfig.voconfig" written HEX)
  if(NOT written STREQUAL "efbbbf")
    message(FATAL_ERROR "could not write a byte-order mark alone")
  endif()
  set(expected_result 3)
  set(expected_error "game config [^\n]*PelloraConfig.voconfig: the file is empty")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content"
                        --autoplay 1 --fast --seed 2 --level-frames 6000
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 200)
if(errors MATCHES "runtime error|Sanitizer|terminate called")
  message(FATAL_ERROR "${CASE}: the run reported a fault:\n${errors}")
endif()
if(NOT result STREQUAL "${expected_result}")
  message(FATAL_ERROR "${CASE}: quorv exited with ${result}, not ${expected_result}\n${errors}\n${output}")
endif()
if(NOT errors MATCHES "${expected_error}")
  message(FATAL_ERROR "${CASE}: standard error does not say ${expected_error}:\n${errors}")
endif()
