# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvMonkeyFullDisk.cmake
# The random player with its data folder on a disk that fills: a level won
# while there is room, then a run on the full disk with a trip to the
# background. The pause's save runs and fails with a logged line: the trip
# says so and is no fault of the player's checks; the run ends as any run
# whose record could not be saved, and the record on disk is the one saved
# before. Mounts a small file system: skipped where that is not allowed.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
if(EXISTS "${WORK_DIR}/disk")
  execute_process(COMMAND umount "${WORK_DIR}/disk" RESULT_VARIABLE ignored ERROR_QUIET)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(disk "${WORK_DIR}/disk")
set(data "${disk}/data")
file(MAKE_DIRECTORY "${disk}")
execute_process(COMMAND mount -t tmpfs -o size=12m tmpfs "${disk}" RESULT_VARIABLE mounted ERROR_VARIABLE why)
if(NOT mounted EQUAL 0)
  message(STATUS "skipped: cannot mount a file system here: ${why}")
  return()
endif()

set(failure "")
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --autoplay 1 --fast --seed 1
                        --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
quorv_player_record(record_file "${data}" "${output}")
if(NOT result EQUAL 0 OR NOT EXISTS "${record_file}")
  set(failure "the run with room: exit ${result}\n${errors}")
else()
  file(READ "${record_file}" kept)
  # No room left at all: every write fails.
  execute_process(COMMAND df -k --output=used "${disk}" OUTPUT_VARIABLE used)
  string(REGEX MATCH "[0-9]+[ \t\n]*$" used "${used}")
  string(STRIP "${used}" used)
  execute_process(COMMAND mount -o remount,size=${used}k "${disk}" RESULT_VARIABLE remounted)
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${data}" --monkey --seed 5 --frames 400 --fast
                          --start-time 2026-03-01T10:00:00Z --background 100:60
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  file(READ "${record_file}" after)
  # 6: the record could not be saved at the end.
  if(NOT remounted EQUAL 0)
    set(failure "cannot shrink the file system to ${used} KB")
  elseif(NOT result EQUAL 6 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "background fault")
    string(REGEX MATCHALL "quorv: frame [0-9]+: [^\n]*fault[^\n]*" faults "${output}")
    set(failure "the run on the full disk: exit ${result}\n${faults}\n${errors}")
  elseif(NOT output MATCHES "frame 100: background: the paused game's record could not be saved \\(the log says why\\)")
    set(failure "the trip did not say the save failed:\n${output}")
  elseif(NOT output MATCHES "No space left on device")
    set(failure "no failed write was logged:\n${output}")
  elseif(NOT after STREQUAL kept)
    set(failure "the record on disk changed:\n${kept}\n->\n${after}")
  endif()
endif()
execute_process(COMMAND umount "${disk}")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
message(STATUS "the full disk's failed saves logged, the record kept")
