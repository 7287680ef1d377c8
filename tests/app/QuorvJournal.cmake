# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DSCRIPTS=<folder of scripts> -P QuorvJournal.cmake
# The journal's relics and friends pages from the map, on a record that holds
# a collected relic not yet seen: a tap on the relic's cell and on a friend's
# opens the collectable info dialog over the journal, and the pages' visit
# leaves the relic and the friends marked as seen in the saved record.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")
set(common --data-dir "${data}" --fast --seed 1 --start-time 2026-03-01T09:00:00Z)

execute_process(COMMAND "${QUORV_CHEAT}" ${common} --frames 60
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the first run failed (${result}):\n${errors}")
endif()
quorv_player_record(record "${data}")
quorv_read_record(text bom "${record}")
string(JSON text SET "${text}" CollectedRelics "{\"lantern\": false}")
file(WRITE "${record}" "${bom}${text}")

execute_process(COMMAND "${QUORV_CHEAT}" ${common} --frames 3000 --input-script "${SCRIPTS}/Journal.txt"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
string(REGEX MATCHALL "quorv: frame [0-9]+: script fault[^\n]*" faults "${output}")
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR faults)
  message(FATAL_ERROR "the journal's run: exit ${result}\n${faults}\n${errors}")
endif()
string(REGEX MATCHALL "push Collectable Info Dialog \\(from Todo Dialog\\)" opened "${output}")
list(LENGTH opened count)
if(NOT count EQUAL 2 OR NOT output MATCHES "script sees state Todo Dialog")
  message(FATAL_ERROR "the relic's and the friend's cells opened ${count} info dialogs, not 2:\n${output}")
endif()

file(READ "${record}" saved)
string(SUBSTRING "${saved}" 3 -1 saved)
foreach(entry "CollectedRelics;lantern" "CollectedFriends;Mira")
  list(GET entry 0 field)
  list(GET entry 1 id)
  string(JSON seen ERROR_VARIABLE missing GET "${saved}" ${field} ${id})
  if(missing OR NOT seen)
    message(FATAL_ERROR "${field} ${id} is not marked seen after its page was open: ${seen} ${missing}")
  endif()
endforeach()
