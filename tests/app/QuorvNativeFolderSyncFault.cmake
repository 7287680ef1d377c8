# cmake -DQUORV=<quorv> -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvNativeFolderSyncFault.cmake
# The flush of the data folder after the stand-in writes a file into it
# fails (strace fails the call): the guest file of a first start, and the
# store's file as the random player of seed 7 begins its purchase. Each file
# is whole all the same, the run ends as usual, and the log names the
# folder, the file and the system's reason. A first traced run finds which
# flush of the main thread that is. Skipped without strace.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvStrace.cmake")
quorv_traced_by(traced_by -f -qq -y)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")

# quorv_flush_fault(NAME FILE WRITE COMMAND...): runs COMMAND (whose data
# folder is <scratch>/NAME/<traced|failed>) traced, finds the folder's first
# flush after WRITE (a rename or link into FILE), runs it again with that
# flush failed and leaves its output in NAME_output.
macro(quorv_flush_fault name file write)
  set(_runs "${WORK_DIR}/${name}")
  file(MAKE_DIRECTORY "${_runs}")
  foreach(run traced failed)
    set(_inject "")
    if(run STREQUAL "failed")
      set(_inject -e inject=fsync:error=EIO:when=${_flush})
    endif()
    string(REPLACE "@DATA@" "${_runs}/${run}" _command "${ARGN}")
    execute_process(COMMAND ${traced_by} -o "${_runs}/${run}.log" -e trace=fsync,${write} ${_inject} ${_command}
      RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _errors TIMEOUT 300)
    if(NOT _result EQUAL 0 OR _errors MATCHES "Sanitizer|runtime error")
      message(FATAL_ERROR "${name} ${run}: exit ${_result}\n${_errors}")
    endif()
    if(run STREQUAL "traced")
      quorv_main_thread_call(_flush "${_runs}/traced.log" fsync "/persistent>\\) = 0" FIRST
                             AFTER "^[0-9]+ +${write}\\([^\n]*, \"[^\"]*/persistent/${file}\"\\) = 0")
      if(_flush EQUAL 0)
        file(STRINGS "${_runs}/traced.log" _calls REGEX "^[0-9]+ +(fsync|${write})\\(")
        message(FATAL_ERROR "${name}: the traced run did not flush the folder after writing ${file}:\n${_calls}")
      endif()
    endif()
  endforeach()
  file(READ "${_runs}/failed.log" _log)
  if(NOT _log MATCHES "/persistent>\\) = -1 EIO [^\n]*INJECTED")
    message(FATAL_ERROR "${name}: flush ${_flush} of the main thread is not the data folder's:\n${_log}")
  endif()
  # The engine stand-in's own lines go to standard error.
  set(${name}_output "${_output}${_errors}")
  set(_expected "the folder [^\n]*/${name}/failed/persistent could not be flushed \\(Input/output error\\): "
                "[^\n]*/persistent/${file} may not survive a power loss")
  string(CONCAT _expected ${_expected})
  if(NOT ${name}_output MATCHES "${_expected}")
    message(FATAL_ERROR "${name}: the failed flush after ${file} is not named in the log:\n${${name}_output}")
  endif()
  message(STATUS "${name}: flush ${_flush} after ${file} failed and is named")
endmacro()

# A first start makes the guest: the file holds it whole, and the record is saved under its id.
quorv_flush_fault(guest SocialSdkGuest.txt link
                  "${QUORV}" --data-dir @DATA@ --frames 60 --start-time 2026-03-01T09:00:00Z)
if(NOT guest_output MATCHES "The social SDK's guest: the folder ")
  message(FATAL_ERROR "the guest's failed flush is not the guest's line:\n${guest_output}")
endif()
file(STRINGS "${WORK_DIR}/guest/failed/persistent/SocialSdkGuest.txt" guest_lines)
if(NOT guest_lines MATCHES "^guestId=[0-9a-f-]+;appDataKey=[0-9a-f-]+$")
  message(FATAL_ERROR "the guest file is not whole: ${guest_lines}")
endif()
quorv_player_record(record "${WORK_DIR}/guest/failed" "${guest_output}")
string(REGEX REPLACE "^guestId=([0-9a-f-]+);.*" "\\1" guest_id "${guest_lines}")
if(NOT record MATCHES "/${guest_id}\\.voconfig$" OR NOT EXISTS "${record}")
  message(FATAL_ERROR "the record is not saved under the guest's id ${guest_id}: ${record}")
endif()

# The purchase begins all the same, is granted once and finished.
quorv_flush_fault(store NativeStore.txt rename
                  "${QUORV_CHEAT}" --data-dir @DATA@ --monkey --fast --seed 7 --frames 140
                  --start-time 2026-03-01T09:00:00Z)
if(NOT store_output MATCHES "The phone store: the folder ")
  message(FATAL_ERROR "the store's failed flush is not the store's line:\n${store_output}")
endif()
if(NOT store_output MATCHES "AddConsumables\\(\\) KoPurchase: Status: Success \\(Success\\) of gold_medium")
  message(FATAL_ERROR "the purchase was not granted after the failed flush:\n${store_output}")
endif()
file(READ "${WORK_DIR}/store/failed/persistent/NativeStore.txt" open_purchases)
if(NOT open_purchases STREQUAL "")
  message(FATAL_ERROR "the store's file holds '${open_purchases}', expected the purchase finished")
endif()
