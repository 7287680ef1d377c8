# cmake -DQUORV_CHEAT=<quorv_cheat> -DCONTENT=<content> -DWORK_DIR=<scratch> -DSCRIPTS=<folder of scripts> -P QuorvStarCosts.cmake
# Star-cost overrides below zero, on a copy of the content, for the map's
# first task (authored at one star): the start's content check names the
# file, and paying for the task from the journal costs its authored star
# (three stars won, two left, one spent), with no arithmetic fault under
# the sanitizers, the most negative cost among them.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")

foreach(cost -5 -2147483648)
  set(content "${WORK_DIR}/content${cost}")
  set(data "${WORK_DIR}/data${cost}")
  file(COPY "${CONTENT}/" DESTINATION "${content}")
  file(WRITE "${content}/Config/StarCostOverrides.voconfig" "{\"StarCosts\": {\"gate\": ${cost}}}")
  set(common --data-dir "${data}" --content-dir "${content}" --fast --seed 1 --start-time 2026-03-01T09:00:00Z)
  execute_process(COMMAND "${QUORV_CHEAT}" ${common} --frames 20 --completed-levels 3
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cost ${cost}: the first run failed (${result}):\n${errors}")
  endif()
  execute_process(COMMAND "${QUORV_CHEAT}" ${common} --frames 3000 --input-script "${SCRIPTS}/PayFirstTask.txt"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  string(REGEX MATCHALL "quorv: frame [0-9]+: script fault[^\n]*" faults "${output}")
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR faults)
    message(FATAL_ERROR "cost ${cost}: exit ${result}\n${faults}\n${errors}")
  endif()
  if(NOT output MATCHES "StarCostOverrides.voconfig is invalid: StarCosts.gate: a star cost below 0")
    message(FATAL_ERROR "cost ${cost}: the content check did not name the override")
  endif()
  if(NOT output MATCHES "script sees state Main Map[^\n]*\nquorv: frame [0-9]+: script ends")
    message(FATAL_ERROR "cost ${cost}: the task's conversation did not lead back to the map:\n${output}")
  endif()
  quorv_player_record(record "${data}")
  file(READ "${record}" saved)
  string(SUBSTRING "${saved}" 3 -1 saved)
  string(JSON stars GET "${saved}" Stars Offset)
  string(JSON pending GET "${saved}" PendingStars)
  string(JSON spent GET "${saved}" StarsSpent Offset)
  string(JSON gate GET "${saved}" CompletedTasks gate)
  if(NOT "${stars}/${pending}/${spent}/${gate}" STREQUAL "2/0/1/Complete")
    message(FATAL_ERROR "cost ${cost}: stars/pending/spent/task are ${stars}/${pending}/${spent}/${gate}, not 2/0/1/Complete")
  endif()
endforeach()
