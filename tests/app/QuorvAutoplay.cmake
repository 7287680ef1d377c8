# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvAutoplay.cmake
# The scripted player from an empty data folder: taps the map's play button,
# presses play in the start-puzzle dialog and plays the puzzle, in fast mode
# under a frame bound. A run plays its level to its end, won or lost, and
# comes back to the map (exit 0, shots played through the whole turn); a won
# level gives a star. With the wall clock started at one fixed time, the
# same seed gives the same lines and a byte-identical record; another seed
# another board and another record.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(level_frames 8000)
set(start_time 2026-03-01T09:30:00Z)

# Runs one autoplay in its own data folder; sets <name>_output, _lines
# (the state and player lines without their frame numbers kept apart) and
# _record.
function(autoplay name seed)
  set(data "${WORK_DIR}/${name}")
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --autoplay 1 --fast --seed ${seed}
                          --level-frames ${level_frames} --start-time ${start_time}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
  string(REGEX MATCHALL "quorv: frame [0-9]+: [^\n]*" lines "${output}")
  list(FILTER lines EXCLUDE REGEX "wall time")
  # The level is played to its end, won or lost, and the player is back on the map.
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: quorv exited with ${result}\n${output}\n${errors}")
  endif()
  if(NOT output MATCHES "quorv: state Main Map after [0-9]+ frames \\(1 levels played\\), ([01]) levels won, [1-9][0-9]* moves, [0-9]+ gold, ([0-9]+) stars")
    message(FATAL_ERROR "${name}: the level was not played back to the map:\n${output}\n${errors}")
  endif()
  set(won "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_1 EQUAL 1 AND CMAKE_MATCH_2 EQUAL 0)
    message(FATAL_ERROR "${name}: a won level gave no star:\n${output}")
  endif()
  foreach(expected "start Waiting For Action" "player shoots [0-9],[0-9]"
                   "start KoStateShootingGem \\(from Showing potential Move\\)"
                   "start KoStateCheckingGameOver \\(from KoStateRunningPostMoveActions\\)"
                   "start Waiting For Action \\(from KoStateCheckingGameOver\\)")
    if(NOT output MATCHES "quorv: frame [0-9]+: ${expected}")
      message(FATAL_ERROR "${name}: no \"${expected}\" line in:\n${output}")
    endif()
  endforeach()
  # The path a player takes: the hub's play button, the start-puzzle dialog,
  # the puzzle's waiting state and legal shots there.
  foreach(expected "player taps play for level 1" "push Start Puzzle Dialog \\(from Main Map\\)"
                   "player presses ActionButton in Start Puzzle Dialog" "start Start Puzzle \\(from Switch Screens\\)"
                   "player sees level 1 board [0-9a-f]+")
    if(NOT output MATCHES "quorv: frame [0-9]+: ${expected}")
      message(FATAL_ERROR "${name}: no \"${expected}\" line in:\n${output}")
    endif()
  endforeach()
  quorv_player_record(record "${data}" "${output}")
  if(NOT EXISTS "${record}")
    message(FATAL_ERROR "${name}: no saved record")
  endif()
  # Lives and event timers hold times of the fixed clock, not of this day.
  file(READ "${record}" saved)
  string(REGEX MATCHALL "\"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T" times "${saved}")
  list(REMOVE_DUPLICATES times)
  # Defaults of times never set.
  list(FILTER times EXCLUDE REGEX "0001-01-01|9999-12-31")
  if(NOT times STREQUAL "\"2026-03-01T")
    message(FATAL_ERROR "${name}: the record's times (${times}) are not of the clock started at ${start_time}:\n${saved}")
  endif()
  # The reporting module's events on disk: the level's start, and its
  # completion placement when it was won.
  set(events_file "${data}/persistent/AnalyticsEvents.jsonl")
  if(NOT EXISTS "${events_file}")
    message(FATAL_ERROR "${name}: no analytics record")
  endif()
  file(READ "${events_file}" events)
  if(NOT events MATCHES "{\"method\":\"logCustomPlacement\",\"args\":\\[\"level_started\"\\]}")
    message(FATAL_ERROR "${name}: no level_started placement in:\n${events}")
  endif()
  if(won EQUAL 1 AND NOT events MATCHES "\"level_1_complete\"")
    message(FATAL_ERROR "${name}: a won level has no level_1_complete placement:\n${events}")
  endif()
  # The puzzle music takes the gold award's requests on its next beat: a won
  # level's record holds them no more.
  if(won EQUAL 1 AND NOT saved MATCHES "\"PlayEndingStinger\":false")
    message(FATAL_ERROR "${name}: the puzzle music did not take the won level's stinger request:\n${saved}")
  endif()
  set(${name}_output "${output}" PARENT_SCOPE)
  set(${name}_lines "${lines}" PARENT_SCOPE)
  set(${name}_record "${record}" PARENT_SCOPE)
endfunction()

# A start time that is no time stops the host before it boots.
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/bad_time" --start-time "next tuesday"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 1 OR NOT errors MATCHES "--start-time: 'next tuesday' is not a time" OR EXISTS "${WORK_DIR}/bad_time/persistent")
  message(FATAL_ERROR "a bad start time: exit ${result}\n${errors}\n${output}")
endif()

autoplay(first 1)
autoplay(again 1)
autoplay(other 2)

if(NOT first_lines STREQUAL again_lines)
  string(REPLACE ";" "\n" a "${first_lines}")
  string(REPLACE ";" "\n" b "${again_lines}")
  message(FATAL_ERROR "seed 1 twice gave other lines:\n${a}\n---\n${b}")
endif()
# Byte for byte.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first_record}" "${again_record}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  file(READ "${first_record}" a)
  file(READ "${again_record}" b)
  message(FATAL_ERROR "seed 1 twice saved other records:\n${a}\n---\n${b}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first_record}" "${other_record}" RESULT_VARIABLE differ)
if(differ EQUAL 0)
  message(FATAL_ERROR "seeds 1 and 2 saved the same record")
endif()
string(REGEX MATCH "board [0-9a-f]+" first_board "${first_output}")
string(REGEX MATCH "board [0-9a-f]+" other_board "${other_output}")
if(first_board STREQUAL other_board)
  message(FATAL_ERROR "seeds 1 and 2 loaded the same ${first_board}")
endif()
string(REGEX MATCHALL "player shoots [0-9],[0-9]" shots "${first_output}")
list(LENGTH shots count)
message(STATUS "seed 1 the same twice (${first_board}, ${count} shots); seed 2 ${other_board}")
