# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvAnalytics.cmake
# What the game reports for one won and one lost level, as the reporting
# module keeps it: the events and placements in their order, each event sent
# with level 1 and its name as the first detail, and the values of the level
# and the player's goods against what the host saw.
file(REMOVE_RECURSE "${WORK_DIR}")

# Plays one level from an empty data folder; sets <name>_calls (one
# "event:<name>" or "<method>:<first argument>" per line), <name>_summary and
# <name>_payloads (the event payloads, in order, separated by "\n").
function(play name seed)
  set(data "${WORK_DIR}/${name}")
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --autoplay 1 --fast --seed ${seed}
                          --level-frames 8000 --start-time 2026-03-01T09:30:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: quorv exited with ${result}\n${output}\n${errors}")
  endif()
  string(REGEX MATCH "quorv: state Main Map after [^\n]*" summary "${output}")
  file(STRINGS "${data}/persistent/AnalyticsEvents.jsonl" lines)
  set(calls "")
  set(payloads "")
  foreach(line IN LISTS lines)
    string(JSON method GET "${line}" method)
    if(method STREQUAL "logCustomEvent")
      foreach(i 0 1 2 3 4 5 6)
        string(JSON arg${i} GET "${line}" args ${i})
      endforeach()
      if(NOT arg1 STREQUAL "0" OR NOT arg2 STREQUAL "1" OR NOT arg3 STREQUAL arg0 OR NOT arg4 STREQUAL ""
         OR NOT arg5 STREQUAL "")
        message(FATAL_ERROR "${name}: an event with other details: ${line}")
      endif()
      list(APPEND calls "event:${arg0}")
      string(APPEND payloads "${arg0} ${arg6}\n")
    else()
      string(JSON count LENGTH "${line}" args)
      set(first "")
      if(count GREATER 0)
        string(JSON first GET "${line}" args 0)
      endif()
      list(APPEND calls "${method}:${first}")
    endif()
  endforeach()
  set(${name}_calls "${calls}" PARENT_SCOPE)
  set(${name}_summary "${summary}" PARENT_SCOPE)
  set(${name}_payloads "${payloads}" PARENT_SCOPE)
endfunction()

# The payload of the n-th (from 1) event of that name.
function(payload out name event n)
  string(REGEX MATCHALL "${event} [^\n]*" found "${${name}_payloads}")
  math(EXPR index "${n} - 1")
  list(GET found ${index} entry)
  string(LENGTH "${event} " skip)
  string(SUBSTRING "${entry}" ${skip} -1 json)
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

# Each "key=value" of the list against the members of an object.
function(expect_members name what json members)
  foreach(member IN LISTS members)
    string(REGEX MATCH "^([^=]*)=(.*)$" _ "${member}")
    string(JSON value GET "${json}" ${CMAKE_MATCH_1})
    if(NOT "${value}" STREQUAL "${CMAKE_MATCH_2}")
      message(FATAL_ERROR "${name}: ${what}: ${CMAKE_MATCH_1} is '${value}', not '${CMAKE_MATCH_2}' in ${json}")
    endif()
  endforeach()
endfunction()

function(expect name what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${name}: ${what} is '${actual}', not '${expected}'")
  endif()
endfunction()

set(head logMainMenuShown: event:titlescreen_shown logCustomPlacement:map_screen event:session_heartbeat
         event:level_start_play event:level_start logCustomPlacement:level_started)

# Seed 2 wins level 1: its completion, then the gold and the star of the award.
play(won 2)
set(expected ${head} event:level_complete event:currency_action event:currency_action
    logCustomPlacement:level_1_complete)
expect(won "the calls" "${won_calls}" "${expected}")
if(NOT won_summary MATCHES "1 levels won, ([0-9]+) moves, ([0-9]+) gold, 1 stars")
  message(FATAL_ERROR "won: the level was not won: ${won_summary}")
endif()
set(moves ${CMAKE_MATCH_1})
math(EXPR gained "${CMAKE_MATCH_2} - 1000")
payload(start won level_start 1)
string(JSON initial GET "${start}" level_data moves_remaining)
string(JSON attempts GET "${start}" pstat current_attempts)
expect_members(won "the attempts at the start" "${attempts}" "current_level=1;current_attempt=1")
payload(play won level_start_play 1)
string(JSON groups LENGTH "${play}")
expect(won "the groups of the play-button start" "${groups}" 2)
payload(complete won level_complete 1)
string(JSON left GET "${complete}" level_data moves_remaining)
math(EXPR used "${initial} - ${left}")
expect(won "the moves used at the completion" "${used}" "${moves}")
payload(gold won currency_action 1)
string(JSON currency GET "${gold}" currency)
expect_members(won "the gold award" "${currency}"
               "name=coins;tid=0;action=gain;value=${gained};location=level_complete;power_up_name=;power_up_value=")
payload(star won currency_action 2)
string(JSON currency GET "${star}" currency)
expect_members(won "the star award" "${currency}"
               "name=stars;tid=0;action=gain;value=1;location=level_complete;power_up_name=;power_up_value=")
string(JSON stars GET "${star}" inv stars)
expect(won "the stars after the award" "${stars}" 1)

# Seed 1 loses level 1: a continue is bought with gold and spent, the level is
# lost again, the next offer is declined and so is the retry.
play(lost 1)
set(expected ${head} event:out_of_spins event:currency_action event:power_up_add event:power_up_remove
    event:out_of_spins event:level_fail logCustomPlacement:level_failed_1 event:level_abandon
    logCustomPlacement:try_again_exit)
expect(lost "the calls" "${lost_calls}" "${expected}")
payload(paid lost currency_action 1)
string(JSON currency GET "${paid}" currency)
expect_members(lost "the continue's price" "${currency}"
               "name=coins;tid=0;action=loss;value=900;location=continue_dialog;power_up_name=continue;power_up_value=1")
foreach(event power_up_add power_up_remove)
  payload(token lost ${event} 1)
  string(JSON name GET "${token}" power_up name)
  string(JSON location GET "${token}" power_up location)
  expect(lost "the token of ${event}" "${name} ${location}" "continue1 level1")
endforeach()
payload(fail lost level_fail 1)
string(JSON continues GET "${fail}" level_data power_ups_used continues)
string(JSON moves GET "${fail}" level_data moves_remaining)
expect(lost "the continues and moves left at the loss" "${continues} ${moves}" "1 0")
