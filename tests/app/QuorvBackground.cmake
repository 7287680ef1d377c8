# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvBackground.cmake
# A level lost by the scripted player (seed 1) while the phone sends the game
# to the background twice: for a minute on the splash, and for three hours in
# the middle of the level. The level goes on to its end after each return;
# each trip ends a session and sends a "session_end" (the guest's record is
# loaded from the start), the level's with the level's data; the played time counts the
# frames' time, not the time away; and the life the level took is back after
# the three hours. Trips that are no frame and time, or that add up to more
# than ten years away, are refused before the game boots.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")

foreach(bad "0:60" "60" "60:" ":60" "x:60" "60:-1" "60:1e3" "60:316224001" "60:200000000 --background 70:200000000")
  separate_arguments(args UNIX_COMMAND "--background ${bad}")
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --frames 1 ${args}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 1 OR NOT errors MATCHES "quorv: --background: " OR output MATCHES "Initializing Application")
    message(FATAL_ERROR "--background ${bad}: exit ${result}\n${errors}")
  endif()
endforeach()
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --autoplay 1 --fast --seed 1
                        --start-time 2026-03-01T09:00:00Z --background 5:60 --background 600:10800
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "Exception")
  message(FATAL_ERROR "the run: exit ${result}\n${errors}\n${output}")
endif()
foreach(expected "frame 5: background for 60 s" "frame 600: background for 10800 s" "(1 levels played), 0 levels won")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${output}")
  endif()
endforeach()
# The launch starts the first session; each trip ends one and starts the next.
string(REGEX MATCHALL "(End|Start) Session" sessions "${output}")
if(NOT sessions STREQUAL "Start Session;End Session;Start Session;End Session;Start Session")
  message(FATAL_ERROR "the sessions were: ${sessions}")
endif()

file(STRINGS "${data}/persistent/AnalyticsEvents.jsonl" ends REGEX "\"session_end\"")
list(LENGTH ends count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${count} session_end events, not one a trip:\n${ends}")
endif()
list(GET ends 0 on_splash)
if(on_splash MATCHES "level_data")
  message(FATAL_ERROR "the session end on the splash has level data: ${on_splash}")
endif()
list(GET ends 1 in_level)
if(NOT in_level MATCHES "level_data")
  message(FATAL_ERROR "the session end in the level has no level data: ${in_level}")
endif()
# Its total holds the counter already increased plus the session's seconds:
# about twice the ten seconds played until then, far from the hours away.
if(NOT in_level MATCHES "total_gameplay_seconds[^0-9]+([0-9]+)" OR CMAKE_MATCH_1 GREATER 60)
  message(FATAL_ERROR "the session end in the level counts ${CMAKE_MATCH_1} s played: ${in_level}")
endif()

quorv_player_record(record_file "${data}" "${output}")
file(READ "${record_file}" record)
if(NOT record MATCHES "\"PlayedTime\":{[^}]*\"Offset\":([0-9]+)" OR CMAKE_MATCH_1 GREATER 60)
  message(FATAL_ERROR "the record counts ${CMAKE_MATCH_1} s played:\n${record}")
endif()
if(NOT record MATCHES "\"Lives\":5,")
  message(FATAL_ERROR "the life the level took is not back after three hours away:\n${record}")
endif()
message(STATUS "two trips to the background, a session end each, the life back")
