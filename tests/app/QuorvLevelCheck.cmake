# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<content> -P QuorvLevelCheck.cmake
# Every shipped level loads, twice with the same seed to the same text, and
# with a byte-order mark as without; the marks of multi-square objects
# differ; a broken level file, a misspelt enum name, an unknown condition
# kind, a deeply nested invalid branch and a missing file fail with a
# message and a non-zero exit, as do a file that cannot be read and a
# folder, pipe or device in a file's place; a level without a goal is refused;
# a broken content file beside a good level is named while the level loads.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvLevelWithoutGoal.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(check_level file seed out_text out_result out_errors)
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${CONTENT_DIR}"
                          level check "${file}" --seed ${seed}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${out_text} "${output}" PARENT_SCOPE)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

foreach(n 1 2 3 4 5)
  set(level "${CONTENT_DIR}/Config/Puzzles/Level${n}.voconfig")
  check_level("${level}" 11 first result errors)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "Level${n} failed (${result}):\n${first}\n${errors}")
  endif()
  foreach(expected "Level: Level${n}" "Board 7x8, layer 0:" "Reels 7x1, layer 0:" "Moves: " "Relief: off"
                   "Hard level: " "Base gold: " "Goal: Goal" "Mechanics: ")
    string(FIND "${first}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "Level${n}: missing \"${expected}\" in:\n${first}")
    endif()
  endforeach()
  check_level("${level}" 11 second result errors)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "Level${n}: the same seed gave another text:\n${first}\n---\n${second}")
  endif()
endforeach()

# A level saved with a byte-order mark, as the game's own writer saves files,
# loads as the game loads it: to the same text as the file without one.
check_level("${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" 11 plain result errors)
file(READ "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" text)
string(ASCII 239 187 191 bom)
file(WRITE "${WORK_DIR}/bom/Level1.voconfig" "${bom}${text}")
check_level("${WORK_DIR}/bom/Level1.voconfig" 11 marked result errors)
if(NOT result EQUAL 0 OR NOT marked STREQUAL plain)
  message(FATAL_ERROR "Level1 with a byte-order mark (${result}):\n${marked}\n${errors}")
endif()

# Debris and totem squares show different marks.
check_level("${CONTENT_DIR}/Config/Puzzles/Level4.voconfig" 11 relics result errors)
foreach(expected "d=DebrisTopLeft" "d=DebrisRemainder" "Z=TotemTopLeft")
  string(FIND "${relics}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Level4: missing \"${expected}\" in:\n${relics}")
  endif()
endforeach()

# A goal filter on a tag that does not exist could never progress: the
# replaced name fails the check and names its field. So does a condition of
# a kind this build does not know.
file(READ "${CONTENT_DIR}/Config/Puzzles/Level4.voconfig" text)
string(REPLACE "\"_value\": \"Artifact\"}}}}}]," "\"_value\": \"Artefact\"}}}}}]," misspelt "${text}")
file(WRITE "${WORK_DIR}/Misspelt.voconfig" "${misspelt}")
file(READ "${CONTENT_DIR}/Config/Puzzles/Level3.voconfig" text)
string(REPLACE "{\"_type\": \"ShifterUsed\", \"_value\": {}}" "{\"_type\": \"ReelEnter\", \"_value\": {}}" newer "${text}")
file(WRITE "${WORK_DIR}/Newer.voconfig" "${newer}")

file(READ "${CONTENT_DIR}/Config/Puzzles/Level3.voconfig" text)
string(REPLACE "\"InitialMoves\": 45" "\"InitialMoves\": 75" broken "${text}")
file(WRITE "${WORK_DIR}/Broken.voconfig" "${broken}")
file(WRITE "${WORK_DIR}/Truncated.voconfig" "{\"LevelName\": \"Half")
# Paths that are there but hold no file: a folder, a pipe (never opened, so
# nothing waits for a writer) and a device.
file(MAKE_DIRECTORY "${WORK_DIR}/Folder.voconfig")
execute_process(COMMAND mkfifo "${WORK_DIR}/Pipe.voconfig")
file(CREATE_LINK /dev/zero "${WORK_DIR}/Device.voconfig" SYMBOLIC)
# A file whose every read fails (reading an unmapped address of the process's memory).
file(CREATE_LINK /proc/self/mem "${WORK_DIR}/Unreadable.voconfig" SYMBOLIC)
# A branch nested 30 deep with an invalid value at its foot: every container
# above it is invalid, and the report is cut to a bound, not doubled per level.
string(REPEAT "{\"Amount\": -1, \"Limit\": 1e999, \"Rewards\": [" 30 opened)
string(REPEAT "]}" 30 closed)
file(READ "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" text)
string(REGEX REPLACE "^{" "{\"Ledger\": ${opened}{\"Limit\": 1e999}${closed}, " deep "${text}")
file(WRITE "${WORK_DIR}/Deep.voconfig" "${deep}")
foreach(entry "Broken.voconfig|must be between 20 and 70. Has 75" "Truncated.voconfig|Error parsing json"
              "Deep.voconfig|key=Deep.Ledger.Limit; reason=Infinity > "
              "Missing.voconfig|no such level file" "Unreadable.voconfig|the file cannot be read (Input/output error)"
              "Folder.voconfig|not a level file" "Pipe.voconfig|not a level file" "Device.voconfig|not a level file"
              "Misspelt.voconfig|EventTable.GoalRelic.Conditions[0]._value.Filter.RootNode.LeftOperand._value: 'Artefact' names no member of"
              "Newer.voconfig|Event ShifterDone has condition 0 of a kind this game does not know: 'ReelEnter'")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  check_level("${WORK_DIR}/${name}" 1 output result errors)
  if(result EQUAL 0)
    message(FATAL_ERROR "${name} passed:\n${output}")
  endif()
  string(FIND "${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: missing \"${expected}\" in:\n${errors}")
  endif()
endforeach()

# A level whose start queues no goal (its first goal lost to a misspelt
# member) would be won before a move, and one whose start leaves no square
# where a shot could ever match would spin for ever: every tool refuses each
# with the game's reason, as the start dialog does, and the exit code of a
# level that does not load.
quorv_write_level_without_goal("${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" "${WORK_DIR}/NoGoal.voconfig")
quorv_write_level_without_shot("${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" "${WORK_DIR}/NoShot.voconfig")
foreach(refused "NoGoal|the level has no goal" "NoShot|no square of the board can make a match")
  string(REPLACE "|" ";" refused "${refused}")
  list(GET refused 0 level)
  list(GET refused 1 reason)
  foreach(tool "check" "play;--seed;1" "simulate;--runs;3;--threads;1;--seed;1")
    list(GET tool 0 name)
    execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${CONTENT_DIR}"
                            level ${tool} "${WORK_DIR}/${level}.voconfig"
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    string(FIND "${errors}" "quorv: level ${name}: ${WORK_DIR}/${level}.voconfig: the game refuses the level: ${reason}" at)
    if(NOT result EQUAL 1 OR at EQUAL -1 OR output MATCHES "Stalled|won|Win rate")
      message(FATAL_ERROR "level ${name} of ${level} (${result}):\n${output}\n${errors}")
    endif()
  endforeach()
endforeach()

# A content set whose tips file is broken: the level still loads, and the
# broken file is named once.
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
file(WRITE "${WORK_DIR}/content/Config/LoadingTips.voconfig" "{\"Tips\": [")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data2" --content-dir "${WORK_DIR}/content"
                        level check "${WORK_DIR}/content/Config/Puzzles/Level1.voconfig"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(FIND "${errors}" "content file Config/LoadingTips.voconfig is invalid" at)
string(FIND "${output}" "Level: Level1" shown)
if(NOT result EQUAL 0 OR at EQUAL -1 OR shown EQUAL -1)
  message(FATAL_ERROR "broken tips file (${result}):\n${output}\n${errors}")
endif()
