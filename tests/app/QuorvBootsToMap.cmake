# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvBootsToMap.cmake
# Runs the host from an empty data folder on the shipped content: it checks
# the content, boots, passes the splash and the title (the scripted tap),
# sets up the map and stays on the map; one line per state switch, then the
# summary; the player's record is saved. A second run starts from that record
# and takes the same path.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(expected_states
  "start Main (from null)"
  "start Switch Screens (from Main)"
  "start Splash Screen (from Switch Screens)"
  "start Switch Screens (from Splash Screen)"
  "start Map Setup (from Switch Screens)"
  "start Main Map (from Map Setup)")

function(run_to_map run)
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --seconds 20
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${run}: quorv exited with ${result}\n${output}\n${errors}")
  endif()
  if(NOT errors STREQUAL "")
    message(FATAL_ERROR "${run}: quorv wrote warnings or errors:\n${errors}")
  endif()
  if(NOT output MATCHES "Checked [0-9]+ content files: 0 with problems")
    message(FATAL_ERROR "${run}: no clean content check in:\n${output}")
  endif()
  # The state lines, in order, and nothing after the map: it stays idle there.
  string(REGEX MATCHALL "quorv: frame [0-9]+: [^\n]*" lines "${output}")
  set(states "")
  foreach(line ${lines})
    string(REGEX REPLACE "^quorv: frame [0-9]+: " "" state "${line}")
    list(APPEND states "${state}")
  endforeach()
  if(NOT states STREQUAL expected_states)
    message(FATAL_ERROR "${run}: state lines\n  ${states}\nexpected\n  ${expected_states}\n${output}")
  endif()
  if(NOT output MATCHES "quorv: state Main Map after 1200 frames \\(frame limit\\), 0 levels won, 0 moves, [0-9]+ gold, 0 stars, [0-9]+\\.[0-9][0-9] s wall time\n")
    message(FATAL_ERROR "${run}: no summary in Main Map in:\n${output}")
  endif()
  quorv_player_record(record "${WORK_DIR}/data" "${output}")
  if(NOT EXISTS "${record}")
    message(FATAL_ERROR "${run}: no saved record at ${record}")
  endif()
  file(READ "${record}" saved)
  if(NOT saved MATCHES "\"Gold\"")
    message(FATAL_ERROR "${run}: the saved record holds no player data:\n${saved}")
  endif()
  list(GET lines -1 last)
  set(last_line "${last}" PARENT_SCOPE)
endfunction()

run_to_map("first run")
set(first "${last_line}")
run_to_map("second run")
if(NOT last_line STREQUAL first)
  message(FATAL_ERROR "the second run reached the map otherwise: ${last_line}, first ${first}")
endif()
message(STATUS "both runs reached the map: ${first}")
