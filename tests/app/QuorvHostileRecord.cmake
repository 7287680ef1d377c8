# cmake -DQUORV=<quorv> -DSAMPLE_DIR=<data folder of a won level 1> -DWORK_DIR=<scratch> -DCASE=<damage>
#       -P QuorvHostileRecord.cmake
# With CASE "sample", plays level 1 to victory into SAMPLE_DIR. Otherwise
# copies that data folder, damages the player's record as CASE says and
# plays one level on it: the run must play the level and end cleanly, with
# no sanitizer report, and the damaged bytes must still be on disk (the
# record itself or a copy set aside beside it).
set(args --autoplay 1 --fast --seed 2 --level-frames 6000)
if(CASE STREQUAL "sample")
  file(REMOVE_RECURSE "${SAMPLE_DIR}")
  execute_process(COMMAND "${QUORV}" ${args} --data-dir "${SAMPLE_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0 OR NOT output MATCHES "1 levels won")
    message(FATAL_ERROR "the sample run failed (${result}):\n${errors}\n${output}")
  endif()
  return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SAMPLE_DIR}/" DESTINATION "${WORK_DIR}/data")
set(folder "${WORK_DIR}/data/persistent/PlayerData")
set(record "${folder}/local.voconfig")
file(READ "${record}" text)
# The writer puts a byte-order mark first; the JSON edits work on what follows.
file(READ "${record}" head LIMIT 3 HEX)
set(bom "")
if(head STREQUAL "efbbbf")
  string(SUBSTRING "${text}" 0 3 bom)
  string(SUBSTRING "${text}" 3 -1 text)
endif()

# Sets the member KEY of the record's top object to the JSON text VALUE.
function(set_member key value)
  string(JSON body ERROR_VARIABLE error SET "${text}" ${key} "${value}")
  if(error)
    message(FATAL_ERROR "${CASE}: could not set ${key}: ${error}")
  endif()
  set(text "${body}" PARENT_SCOPE)
endfunction()

# Each case leaves what the game must cope with in `text`; expect_record
# is a pattern the record must match after the run, and keep_bytes says
# that the damaged bytes must survive the run unchanged.
set(expect_record "")
set(keep_bytes FALSE)
if(CASE STREQUAL "AttemptsAtMost")
  # The attempts at the level in play, at the largest 32-bit number.
  set_member(PuzzleAttempts 2147483647)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
file(WRITE "${record}" "${bom}${text}")
file(SHA256 "${record}" damaged)

execute_process(COMMAND "${QUORV}" ${args} --data-dir "${WORK_DIR}/data"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CASE}: quorv exited with ${result}\n${errors}\n${output}")
endif()
if(errors MATCHES "runtime error|Sanitizer|terminate called")
  message(FATAL_ERROR "${CASE}: the run reported a fault:\n${errors}")
endif()
if(NOT output MATCHES "1 levels played")
  message(FATAL_ERROR "${CASE}: the level was not played:\n${output}")
endif()

# Damaged bytes are kept: in place, or set aside beside the record.
set(kept FALSE)
file(GLOB copies "${record}" "${record}.corrupt*")
foreach(copy ${copies})
  file(SHA256 "${copy}" sum)
  if(sum STREQUAL damaged)
    set(kept TRUE)
  endif()
endforeach()
if(keep_bytes AND NOT kept)
  message(FATAL_ERROR "${CASE}: the damaged record is gone; the folder holds: ${copies}")
endif()
if(expect_record)
  file(READ "${record}" after)
  if(NOT after MATCHES "${expect_record}")
    message(FATAL_ERROR "${CASE}: the record after the run does not match ${expect_record}:\n${after}")
  endif()
endif()
