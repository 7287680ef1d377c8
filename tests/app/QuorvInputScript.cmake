# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DSCRIPTS=<folder of scripts> -P QuorvInputScript.cmake
# The testers' scripted hands (--input-script) on level 1 of a fresh record
# and on level 5 of a record with four levels completed: hostile touches and
# pointer events, presses and releases in one frame, whole swipes in one
# frame, a thousand taps in one frame, taps through a cascade and through the
# boosters' use. Each run ends at its script's end, clean (no script fault, no
# sanitizer report, the views the same as the rules at every rest); the moves,
# hammers and shifters the script prints at each step are the ones the rules
# allow. On the map, drags and pinches at no number leave the camera's place
# and zoom.
file(REMOVE_RECURSE "${WORK_DIR}")

# A script that cannot be read is refused before any frame, with the
# system's reason: none there, a folder, a file whose every read fails.
file(MAKE_DIRECTORY "${WORK_DIR}/unread/folder.txt")
file(CREATE_LINK /proc/self/mem "${WORK_DIR}/unread/fails.txt" SYMBOLIC)
foreach(entry "missing.txt|No such file or directory" "folder.txt|Is a directory" "fails.txt|Input/output error")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 reason)
  set(script "${WORK_DIR}/unread/${name}")
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/unread/data" --input-script "${script}" --frames 5
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 1 OR output MATCHES "start Main"
     OR NOT errors MATCHES "quorv: --input-script: '${script}' cannot be read \\(${reason}\\)")
    message(FATAL_ERROR "${name}: exit ${result}, not refused with '${reason}':\n${errors}")
  endif()
endforeach()

# An answer presses the top dialog's own button: the error dialog over the
# options dialog closes, then the options dialog does.
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/answers" --input-script "${SCRIPTS}/Answers.txt"
                        --start-time 2026-03-01T09:10:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error"
   OR NOT output MATCHES "pop Options Dialog \\(from Error Dialog\\)"
   OR NOT output MATCHES "script ends in state Main Map")
  string(REGEX MATCHALL "quorv: frame [0-9]+: (push|pop|script)[^\n]*" steps "${output}")
  string(REPLACE ";" "\n" steps "${steps}")
  message(FATAL_ERROR "answers: exit ${result}\n${steps}")
endif()

# Fingers at no number on the map: the camera keeps its place and zoom, and
# the drag after them moves it.
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/map" --input-script "${SCRIPTS}/MapNoNumbers.txt"
                        --start-time 2026-03-01T09:10:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
string(REGEX MATCHALL "map camera at [^,]*" cameras "${output}")
list(LENGTH cameras count)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR NOT count EQUAL 4 OR cameras MATCHES "nan")
  message(FATAL_ERROR "map: exit ${result}\n${cameras}\n${errors}")
endif()
list(GET cameras 0 start)
list(GET cameras 1 dragged)
list(GET cameras 2 pinched)
list(GET cameras 3 moved)
if(NOT dragged STREQUAL start OR NOT pinched STREQUAL start OR moved STREQUAL start)
  message(FATAL_ERROR "map: the camera moved at no number, or not after:\n${cameras}")
endif()

function(script_run what data script var)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/${data}" --input-script "${SCRIPTS}/${script}"
                          --check-views --seed 3 --start-time 2026-03-01T09:10:00Z ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  string(REGEX MATCHALL "quorv: frame [0-9]+: (script fault|view differs)[^\n]*" faults "${output}")
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR faults)
    message(FATAL_ERROR "${what}: exit ${result}\n${faults}\n${errors}")
  endif()
  if(NOT output MATCHES "script ends in state " OR NOT output MATCHES "view check: [1-9][0-9]* checks")
    message(FATAL_ERROR "${what}: the script did not end, or nothing was compared:\n${output}")
  endif()
  string(REGEX MATCHALL "script sees state [^\n]*" seen "${output}")
  set(${var} "${seen}" PARENT_SCOPE)
endfunction()

# The counts of each printed line, joined: "moves/hammers/shifters" per line.
function(counts lines var)
  set(out)
  foreach(line ${lines})
    string(REGEX MATCH "moves ([0-9]+)" _ "${line}")
    set(moves "${CMAKE_MATCH_1}")
    string(REGEX MATCH "hammers ([0-9]+), shifters ([0-9]+)" _ "${line}")
    list(APPEND out "${moves}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  endforeach()
  string(REPLACE ";" " " out "${out}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# A script's run whose printed counts must be the expected ones.
function(expect_counts what data script expected)
  script_run("${what}" ${data} ${script} seen)
  counts("${seen}" got)
  if(NOT got STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: moves/hammers/shifters ${got}\n${seen}")
  endif()
endfunction()

# Level 1: after the first spin 32 moves; the touches change nothing, the shot
# pressed at no number spends one, sliding off spends none, two fingers at
# once end on a refused cell, a thousand presses in a frame shoot once, and so
# does a shot with taps all through its cascade; whole swipes within one frame
# play as over several: one off the board spends none, one from a refused cell
# onto a legal one spends one.
expect_counts("level 1" hands Hands.txt "32/3/3 32/3/3 31/3/3 31/3/3 31/3/3 30/3/3 29/3/3 29/3/3 28/3/3")

# The map's play button tapped twice in one frame: one start-puzzle dialog,
# whose Play starts level 1.
expect_counts("play tapped twice" play_twice PlayTwice.txt "32/3/3")

# A record of its own in WORK_DIR/dir with the first four levels completed.
function(complete_four_levels dir)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/${dir}" --completed-levels 4 --frames 5
                          --start-time 2026-03-01T09:00:00Z
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "completing four levels: exit ${result}\n${errors}")
  endif()
endfunction()

# Level 5: the hammer put back, refused three times, then used once with taps
# all through; the shifter let go where it started, dragged off, then used.
complete_four_levels(boosters)
expect_counts("level 5" boosters Boosters.txt "34/3/3 34/3/3 34/3/3 34/2/3 34/2/3 34/2/3 34/2/3 34/2/2")

# Level 5 again, pressed at the turn's seams: a shot and the spin in one
# frame shoot once; a shot in the hammer's pick frame is dropped; the shifter
# put back mid-drag spends none, two slots dragged onto a third and a drag
# held over a trip to the background spend one each; a quit declined
# mid-cascade lets the turn end.
complete_four_levels(seams)
expect_counts("level 5 seams" seams Seams.txt "34/3/3 33/3/3 33/3/3 33/3/3 33/3/2 33/3/1 32/3/1")
message(STATUS "level 1 and level 5 as the rules say")
