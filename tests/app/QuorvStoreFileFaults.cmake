# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvStoreFileFaults.cmake
# The random player of seed 7 buys once in its first 140 frames. strace
# fails the store file's replacing rename as that purchase is finished: the
# file still holds the purchase open, the run says so and keeps the grant
# marked in the record, and the next start finishes it without granting it
# again; so it does after a kill there, and removes the killed write's
# temporary. A first traced run finds which rename that is. Skipped without
# strace.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvStrace.cmake")
quorv_traced_by(traced_by -f -qq)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(store_id "com.quorvalen.quorv.gold_medium")

include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
macro(run_monkey prefix data frames)
  quorv_run_monkey(${prefix} "${QUORV_CHEAT}" "${data}" 7 ${frames} ${ARGN})
endmacro()

function(store_file var data)
  set(text "")
  if(EXISTS "${data}/persistent/NativeStore.txt")
    file(READ "${data}/persistent/NativeStore.txt" text)
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The renames of the main thread, the one that saves, counted as strace
# counts them for its injection.
set(traced "${WORK_DIR}/traced")
run_monkey(traced "${traced}" 140 ${traced_by} -o "${WORK_DIR}/traced.log" -e trace=rename)
if(NOT traced_output MATCHES "AddConsumables\\(\\) KoPurchase: Status: Success \\(Success\\) of gold_medium")
  message(FATAL_ERROR "seed 7 bought no gold_medium in 140 frames:\n${traced_output}")
endif()
quorv_main_thread_call(finish "${WORK_DIR}/traced.log" rename "NativeStore\\.txt\"\\) = 0" LAST)
if(finish EQUAL 0)
  message(FATAL_ERROR "the traced run did not write the store's file")
endif()

set(data "${WORK_DIR}/failed")
run_monkey(failed "${data}" 140 ${traced_by} -o "${WORK_DIR}/failed.log" -e trace=rename
           -e inject=rename:error=EIO:when=${finish})
file(READ "${WORK_DIR}/failed.log" log)
if(NOT log MATCHES "NativeStore\\.txt\"\\) = -1 EIO [^\n]*INJECTED")
  message(FATAL_ERROR "rename ${finish} of the main thread is not the store's:\n${log}")
endif()
store_file(kept "${data}")
if(NOT kept STREQUAL "${store_id}\n")
  message(FATAL_ERROR "the store's file holds '${kept}', expected the purchase still open")
endif()
if(NOT failed_output MATCHES "finishPurchase failed: [^\n]*could not be written \\(Input/output error\\)")
  message(FATAL_ERROR "the failed finish is not named in the log")
endif()

run_monkey(restarted "${data}" 30)
store_file(after "${data}")
if(NOT restarted_gold EQUAL failed_gold OR restarted_output MATCHES "AddConsumables"
   OR NOT restarted_output MATCHES "Purchase already granted, finishing it: ${store_id}" OR NOT after STREQUAL "")
  message(FATAL_ERROR "the next start granted the purchase again or left it open: Gold ${restarted_gold} "
                      "after ${failed_gold}, the store's file '${after}'")
endif()
message(STATUS "the store's rename ${finish} failed: the next start finished ${store_id} at Gold ${restarted_gold}")

# Killed at that rename: the same, and the killed write's temporary is gone.
set(data "${WORK_DIR}/killed")
execute_process(COMMAND ${traced_by} -o "${WORK_DIR}/killed.log" -e trace=rename
                        -e inject=rename:signal=KILL:when=${finish}
                        "${QUORV_CHEAT}" --data-dir "${data}" --monkey --fast --seed 7 --frames 140
                        --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
file(GLOB temporaries "${data}/persistent/NativeStore.txt.*.tmp")
store_file(kept "${data}")
if(result EQUAL 0 OR NOT temporaries OR NOT kept STREQUAL "${store_id}\n")
  message(FATAL_ERROR "the run was not killed at the store's rename: exit ${result}, '${kept}'\n${errors}")
endif()
run_monkey(restarted "${data}" 30)
file(GLOB temporaries "${data}/persistent/NativeStore.txt.*.tmp")
store_file(after "${data}")
if(NOT restarted_gold EQUAL failed_gold OR restarted_output MATCHES "AddConsumables" OR NOT after STREQUAL ""
   OR temporaries)
  message(FATAL_ERROR "after the kill the next start granted again, left the purchase open or kept the "
                      "temporary: Gold ${restarted_gold}, the store's file '${after}', ${temporaries}")
endif()
