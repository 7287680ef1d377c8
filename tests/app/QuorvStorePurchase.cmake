# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DSEED=<n> -DFRAMES=<n> -P QuorvStorePurchase.cmake
# The shop sells on the native stand-in's billing: the random player of SEED
# buys in its first FRAMES frames. A purchase is granted once and the next
# run starts from the record that holds it; a run stopped after the purchase
# began and before the store reported it leaves it open in the store's file,
# and the next start grants it once and finishes it.
file(REMOVE_RECURSE "${WORK_DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
macro(run_monkey prefix data frames)
  quorv_run_monkey(${prefix} "${QUORV_CHEAT}" "${data}" ${SEED} ${frames})
endmacro()

function(count_matches var pattern text)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  list(LENGTH found count)
  set(${var} ${count} PARENT_SCOPE)
endfunction()

function(expect_store_file data expected what)
  set(text "")
  if(EXISTS "${data}/persistent/NativeStore.txt")
    file(READ "${data}/persistent/NativeStore.txt" text)
  endif()
  if(NOT text STREQUAL expected)
    message(FATAL_ERROR "${what}: the store's open purchases are '${text}', expected '${expected}'")
  endif()
endfunction()

# A purchase in a run, granted once and kept.
set(data "${WORK_DIR}/bought")
run_monkey(first "${data}" ${FRAMES})
set(begun_pattern "Quorv \\[([0-9]+)\\] - KoStore - Purchase\\(\\) - hlvPurchaseAndroid.beginPurchase - ([a-z_]+) ")
if(NOT first_output MATCHES "${begun_pattern}")
  message(FATAL_ERROR "seed ${SEED} buys nothing in ${FRAMES} frames: pick a seed whose random player reaches the shop")
endif()
set(begun_frame ${CMAKE_MATCH_1})
set(product ${CMAKE_MATCH_2})
string(REGEX MATCH "AddConsumables\\(\\) KoPurchase: Status: Success \\(Success\\) of ${product} [^\n]* Gold=([0-9]+)"
       granted "${first_output}")
set(granted_gold ${CMAKE_MATCH_1})
count_matches(successes "Purchase SUCCESS! of : " "${first_output}")
count_matches(grants "AddConsumables\\(\\)" "${first_output}")
if(NOT granted OR NOT successes EQUAL grants OR first_output MATCHES "External purchase made")
  message(FATAL_ERROR "the purchase of ${product} was not granted once (${successes} successes, ${grants} grants)")
endif()
if(NOT first_output MATCHES "KoStateShopDialog - Purchase complete: KoPurchase: Status: Success")
  message(FATAL_ERROR "the shop heard of no successful purchase")
endif()
message(STATUS "seed ${SEED} bought ${product} (${granted_gold} gold) at frame ${begun_frame}; "
               "${successes} purchases in ${FRAMES} frames; record Gold ${first_gold}")
expect_store_file("${data}" "" "after the purchases")
run_monkey(second "${data}" 30)
if(NOT second_output MATCHES "quorv: monkey starts from record Gold ${first_gold} "
   OR NOT second_gold EQUAL first_gold OR second_output MATCHES "Purchase SUCCESS")
  message(FATAL_ERROR "the next run did not start from and keep Gold ${first_gold}:\n${second_output}")
endif()

# Stopped right after the purchase began: nothing granted yet, the purchase
# open; the next start grants it once, and the one after grants nothing.
set(data "${WORK_DIR}/open")
math(EXPR stop "${begun_frame} + 1")
run_monkey(stopped "${data}" ${stop})
if(NOT stopped_output MATCHES "hlvPurchaseAndroid.beginPurchase - ${product} " OR stopped_output MATCHES "Purchase SUCCESS")
  message(FATAL_ERROR "the run stopped at frame ${stop} did not stop between the purchase's start and its success")
endif()
expect_store_file("${data}" "com.quorvalen.quorv.${product}\n" "after the stop")
run_monkey(restarted "${data}" 30)
count_matches(external "External purchase made : KoPurchase: Status: Success \\(Success\\) of ${product} "
              "${restarted_output}")
math(EXPR expected_gold "${stopped_gold} + ${granted_gold}")
if(NOT external EQUAL 1 OR NOT restarted_gold EQUAL expected_gold)
  message(FATAL_ERROR "the restart granted ${external} purchases of ${product}: Gold ${restarted_gold}, "
                      "expected ${expected_gold}")
endif()
expect_store_file("${data}" "" "after the restart")
run_monkey(again "${data}" 30)
if(NOT again_gold EQUAL expected_gold OR again_output MATCHES "Purchase SUCCESS")
  message(FATAL_ERROR "the run after the restart granted again: Gold ${again_gold}")
endif()
message(STATUS "stopped at frame ${stop} with ${product} open: Gold ${stopped_gold}, "
               "granted once at the restart: Gold ${restarted_gold}")
