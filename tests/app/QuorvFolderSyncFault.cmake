# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvFolderSyncFault.cmake
# The flush of the record's folder after the record is renamed into it fails
# (strace fails the call): the record is whole all the same, the run ends as
# usual, and the log names the folder and the system's reason. A first traced
# run finds which flush of the main thread that is. Skipped without strace.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvStrace.cmake")
quorv_traced_by(traced_by -f -qq -y)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")

function(traced_run data log)
  execute_process(COMMAND ${traced_by} -o "${log}" -e trace=fsync ${ARGN}
                          "${QUORV}" --data-dir "${data}" --frames 60 --start-time 2026-03-01T09:00:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "${data}: exit ${result}\n${errors}")
  endif()
  # The engine stand-in's own lines go to standard error.
  set(output "${output}${errors}" PARENT_SCOPE)
endfunction()

# The flushes of the main thread, the one that saves, counted as strace
# counts them for its injection: the first of the record's folder.
traced_run("${WORK_DIR}/traced" "${WORK_DIR}/traced.log")
quorv_main_thread_call(folder_flush "${WORK_DIR}/traced.log" fsync "/persistent/PlayerData>\\) = 0" FIRST)
if(folder_flush EQUAL 0)
  file(STRINGS "${WORK_DIR}/traced.log" flushes REGEX "^[0-9]+ +fsync\\(")
  message(FATAL_ERROR "the traced run did not flush the record's folder:\n${flushes}")
endif()

set(data "${WORK_DIR}/failed")
traced_run("${data}" "${WORK_DIR}/failed.log" -e inject=fsync:error=EIO:when=${folder_flush})
file(READ "${WORK_DIR}/failed.log" log)
if(NOT log MATCHES "/persistent/PlayerData>\\) = -1 EIO [^\n]*INJECTED")
  message(FATAL_ERROR "flush ${folder_flush} of the main thread is not the record folder's:\n${log}")
endif()
if(NOT output MATCHES "Could not flush the folder [^\n]*/persistent/PlayerData \\(Input/output error\\)")
  message(FATAL_ERROR "the failed flush of the record's folder is not named in the log:\n${output}")
endif()
quorv_player_record(record "${data}" "${output}")
quorv_read_record(text mark "${record}")
string(JSON gold ERROR_VARIABLE error GET "${text}" Gold Seed)
if(error)
  message(FATAL_ERROR "the record is not whole after the failed flush: ${error}\n${text}")
endif()
message(STATUS "flush ${folder_flush} of the record's folder failed: named, and the record is whole")
