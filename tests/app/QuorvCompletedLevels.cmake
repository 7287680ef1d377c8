# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvCompletedLevels.cmake
# The testers' --completed-levels on records at the edges: stars already at
# the 32-bit limit stay there as the levels are completed (as a victory
# awards them), and a count past the main path completes nothing and says so.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(data "${WORK_DIR}/data")
set(start --start-time 2026-03-01T09:30:00Z --frames 60 --data-dir "${data}")

# The record's text after the byte-order mark the writer puts first.
function(read_record var)
  quorv_read_record(text mark "${record}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${QUORV_CHEAT}" ${start}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the first run failed (${result}):\n${errors}")
endif()
# The record of the social SDK's guest, whose record every later start loads.
quorv_player_record(record "${data}" "${output}")
read_record(fresh)

# One record: stars before, --completed-levels, then the exit code, the
# completed puzzles and the stars the saved record must hold, and what
# standard error must say.
function(check_case name stars_before levels expected_result expected_puzzles expected_stars expected_error)
  string(JSON text SET "${fresh}" Stars "{\"Seed\": 0, \"Bank\": ${stars_before}, \"Offset\": 0}")
  file(WRITE "${record}" "${text}")
  execute_process(COMMAND "${QUORV_CHEAT}" ${start} --completed-levels ${levels}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(errors MATCHES "runtime error|Sanitizer")
    message(FATAL_ERROR "${name}: the run reported a fault:\n${errors}")
  endif()
  if(NOT result EQUAL expected_result)
    message(FATAL_ERROR "${name}: exit ${result}, not ${expected_result}:\n${errors}")
  endif()
  if(expected_error AND NOT errors MATCHES "${expected_error}")
    message(FATAL_ERROR "${name}: standard error does not say '${expected_error}':\n${errors}")
  endif()
  read_record(saved)
  string(JSON puzzles ERROR_VARIABLE missing GET "${saved}" PuzzlesCompleted)
  if(missing)
    set(puzzles 0)
  endif()
  string(JSON seed GET "${saved}" Stars Seed)
  string(JSON bank GET "${saved}" Stars Bank)
  string(JSON offset GET "${saved}" Stars Offset)
  math(EXPR stars "${seed} + ${bank} + ${offset}")
  if(NOT puzzles EQUAL expected_puzzles OR NOT stars EQUAL expected_stars)
    message(FATAL_ERROR "${name}: ${puzzles} puzzles and ${stars} stars, not ${expected_puzzles} and "
                        "${expected_stars}:\n${saved}")
  endif()
endfunction()

check_case(StarsAtTheLimit 2147483647 3 0 3 2147483647 "")
check_case(PastTheMainPath 2 6 1 0 2 "level 6 is not on the main path; no levels completed")
