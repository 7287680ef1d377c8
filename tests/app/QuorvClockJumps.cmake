# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvClockJumps.cmake
# Runs on one data folder whose start times jump as a phone's clock does:
# a start time with an offset in the hour a zone's clock repeats (TZ is set
# by the test), a level lost near the last start the host takes, one lost
# at the first date there is, then the clock near the end again. Each run
# ends clean; lives stay between none and the maximum, none refills while
# the clock is behind the timer, and all are back once it has passed.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")

# Runs the host from START with the further arguments; leaves the record's
# lives and time of the next life in `lives` and `next_life`.
function(clock_run what start)
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --start-time "${start}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 200)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "Exception")
    message(FATAL_ERROR "${what} (from ${start}): exit ${result}\n${errors}\n${output}")
  endif()
  quorv_player_record(record "${data}" "${output}")
  file(READ "${record}" text)
  string(JSON count GET "${text}" Lives)
  string(JSON next GET "${text}" TimeOfNextLife)
  if(count LESS 0 OR count GREATER 5)
    message(FATAL_ERROR "${what}: ${count} lives")
  endif()
  set(lives "${count}" PARENT_SCOPE)
  set(next_life "${next}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
  if(NOT "${actual}" MATCHES "${expected}")
    message(FATAL_ERROR "${what}: '${actual}', expected '${expected}'")
  endif()
endfunction()

# 02:30 at +02:00 is 00:30 UTC, though 02:30 comes twice that night.
clock_run("a start time with an offset" "2026-10-25T02:30:00+02:00" --frames 100)
expect("the new record's timer" "${next_life}" "^2026-10-25T00:30:00\\.")
expect("the new record's lives" "${lives}" "^5$")

set(level --autoplay 1 --fast --seed 1 --level-frames 6000)
clock_run("a level lost near the end of time" "9900-01-24T00:00:00Z" ${level})
expect("lives after the loss" "${lives}" "^4$")
expect("the timer" "${next_life}" "^9900-01-24T00:")

clock_run("a level lost at the first date" "0001-01-01T00:00:00Z" ${level})
expect("lives with the clock behind the timer" "${lives}" "^3$")
expect("the timer, left alone" "${next_life}" "^9900-01-24T00:")

clock_run("the clock past the timer" "9900-01-24T23:59:59Z" --frames 200)
expect("lives refilled" "${lives}" "^5$")
