# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<content> -DLEVELS_DIR=<test levels> -P QuorvLevelPlay.cmake
# A played attempt prints one line per action and its result, the same for
# the same seed; a simulation with a seed repeats its figures on another
# number of threads; the action cap and stalls are reported; every shipped
# level and every hostile copy ends; a missing level file fails.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run_quorv out_text out_result out_errors)
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${CONTENT_DIR}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${out_text} "${output}" PARENT_SCOPE)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

function(expect_in text expected what)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: missing \"${expected}\" in:\n${text}")
  endif()
endfunction()

set(level1 "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig")
set(every "${LEVELS_DIR}/EveryMechanic.voconfig")

foreach(level "${level1}" "${every}")
  run_quorv(first result errors level play "${level}" --seed 7 --max-actions 12)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "play ${level} failed (${result}):\n${first}\n${errors}")
  endif()
  foreach(expected "seed 7 (game seed " "Start: " "Turn 1: " " | moves " "powerups made " "Result: " " | gold ")
    expect_in("${first}" "${expected}" "play ${level}")
  endforeach()
  run_quorv(second result errors level play "${level}" --seed 7 --max-actions 12)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "play ${level}: the same seed gave other lines:\n${first}\n---\n${second}")
  endif()
endforeach()

run_quorv(traced result errors level play "${every}" --seed 3 --max-actions 2 --trace)
expect_in("${traced}" "KoMoveResultsStateEntry: " "play --trace")
expect_in("${traced}" "Stopped at the action cap of 2" "play --trace")
expect_in("${traced}" "Result: neither won nor lost | actions 2" "play --trace")

run_quorv(first result errors level simulate "${level1}" --runs 6 --threads 1 --seed 9 --max-actions 12)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "simulate failed (${result}):\n${first}\n${errors}")
endif()
foreach(expected "6 runs on 1 threads | seed 9" "; 95% interval " "| target 90%" "Actions per run: mean "
                 "Runs stopped at the action cap of 12: " "Runs stalled without a legal shot: "
                 " games/s in total, " " games/s per thread")
  expect_in("${first}" "${expected}" "simulate")
endforeach()
# The same seed on three threads: the same figures.
run_quorv(second result errors level simulate "${level1}" --runs 6 --threads 3 --seed 9 --max-actions 12)
string(REGEX REPLACE "Throughput:[^\n]*" "" first "${first}")
string(REGEX REPLACE "Throughput:[^\n]*" "" second "${second}")
string(REPLACE "on 1 threads" "on 3 threads" first "${first}")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "simulate: one and three threads with a seed gave other figures:\n${first}\n---\n${second}")
endif()

# Every shipped level is played to its end, won or lost.
foreach(n 1 2 3 4 5)
  run_quorv(played result errors level play "${CONTENT_DIR}/Config/Puzzles/Level${n}.voconfig" --seed 11)
  if(NOT result EQUAL 0 OR NOT played MATCHES "Result: (won|lost) ")
    message(FATAL_ERROR "Level${n} did not end (${result}):\n${played}\n${errors}")
  endif()
endforeach()

# A goal at an int's end prints as a whole count.
file(READ "${level1}" huge_goal)
string(REPLACE "\"Requirement\": 12," "\"Requirement\": 2147483647," huge_goal "${huge_goal}")
file(WRITE "${WORK_DIR}/HugeGoal.voconfig" "${huge_goal}")
run_quorv(played result errors level play "${WORK_DIR}/HugeGoal.voconfig" --seed 3 --max-actions 1)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a level with a huge goal failed (${result}):\n${played}\n${errors}")
endif()
expect_in("${played}" "Start: GoalBlue: 0/2147483648 | moves " "huge goal")

# Hostile copies of the shipped levels (counts at their limits, a steel lid
# over the board) end, each well within its time.
file(GLOB hostile "${LEVELS_DIR}/Hostile*.voconfig")
foreach(level ${hostile})
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${CONTENT_DIR}" level play "${level}" --seed 3
    RESULT_VARIABLE result OUTPUT_VARIABLE played ERROR_VARIABLE errors TIMEOUT 30)
  if(NOT result EQUAL 0 OR NOT played MATCHES "Result: ")
    message(FATAL_ERROR "${level} did not end within 30 s (${result}):\n${played}\n${errors}")
  endif()
endforeach()

run_quorv(output result errors level play "${WORK_DIR}/Missing.voconfig" --seed 1)
if(result EQUAL 0)
  message(FATAL_ERROR "a missing level played:\n${output}")
endif()
expect_in("${errors}" "quorv: level play: " "missing level")
expect_in("${errors}" "no such level file" "missing level")
