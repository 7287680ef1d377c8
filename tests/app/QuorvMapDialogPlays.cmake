# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DSCRIPTS=<folder of scripts> -P QuorvMapDialogPlays.cmake
# The map's HUD and dialogs as the player sees them: the to-do count shows
# only in its badge (no task the player can pay for: no badge, no count), the
# next level's number only on the play icon of a normal level; the boost a
# start-puzzle tutorial points out stays on screen with its count after the
# tutorial, and takes a second tap; the journal's locked news tab opens the
# locked notice worded for a tab.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(common --fast --seed 1 --start-time 2026-03-01T09:00:00Z)

# Runs the script on the data folder; fails on a fault. Sets `output`.
function(play data script)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" ${common} --frames 3000
                          --input-script "${SCRIPTS}/${script}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors TIMEOUT 300)
  string(REGEX MATCHALL "quorv: frame [0-9]+: script fault[^\n]*" faults "${out}")
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR faults)
    message(FATAL_ERROR "${script}: exit ${result}\n${faults}\n${errors}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect_lines script)
  foreach(expected ${ARGN})
    if(NOT output MATCHES "${expected}")
      string(REGEX MATCHALL "quorv: frame [0-9]+: (text|push|pop) [^\n]*" shown "${output}")
      string(REPLACE ";" "\n" shown "${shown}")
      message(FATAL_ERROR "${script}: no line matches '${expected}':\n${shown}")
    endif()
  endforeach()
endfunction()

function(expect_hidden script)
  foreach(hidden ${ARGN})
    if(output MATCHES "${hidden}[^\n]*")
      message(FATAL_ERROR "${script}: shown though its icon is hidden: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endfunction()

set(data "${WORK_DIR}/journal")
play("${data}" LockedTab.txt)
expect_lines(LockedTab.txt "push Boost Locked Dialog \\(from Todo Dialog\\)" "text Header: This tab is locked\\.\n"
             "pop Todo Dialog \\(from Boost Locked Dialog\\)")
# A fresh record's player can pay for no task.
expect_hidden(LockedTab.txt "text TaskAlertNumber" "text HardPuzzleNumber")

set(data "${WORK_DIR}/boost")
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" ${common} --frames 60 --completed-levels 4
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the record's run failed (${result}):\n${errors}")
endif()
play("${data}" BoostTutorial.txt)
string(REGEX MATCH "quorv: frame [0-9]+: text " first "${output}")
expect_lines(BoostTutorial.txt "${first}NextPuzzleNumber: 5\n" "text Boost1CountLabel: 4\n"
             "pop Main Map \\(from Start Puzzle Dialog\\)")
expect_hidden(BoostTutorial.txt "text HardPuzzleNumber")
# The tutorial counts as seen from its first showing on.
quorv_player_record(record "${data}" "${output}")
file(READ "${record}" saved)
string(SUBSTRING "${saved}" 3 -1 saved)
string(JSON seen ERROR_VARIABLE missing GET "${saved}" MapTutorialFlags BoostTutorial_StartBurst)
if(missing OR NOT seen)
  message(FATAL_ERROR "the start burst's tutorial is not marked seen: ${seen} ${missing}")
endif()
