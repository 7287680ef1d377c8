# cmake -DQUORV=<quorv> -DSAMPLE_DIR=<data folder of a won level 1> -DWORK_DIR=<scratch> -DCASE=<damage>
#       -P QuorvHostileDataFolder.cmake
# Files of the data folder beside the player's record, as a hostile folder
# or a killed run leaves them: a pipe nobody writes or reads, a link to an
# endless device, a line cut short. The game reaches the map and ends
# cleanly within its time-out, and the record is as it was saved.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SAMPLE_DIR}/" DESTINATION "${WORK_DIR}/data")
set(persistent "${WORK_DIR}/data/persistent")

if(CASE STREQUAL "PromotionJournalIsAPipe")
  # The journal of an interrupted config promotion, read before anything else.
  set(target "${persistent}/ConfigPromotion.journal")
  set(make mkfifo "${target}")
  set(expect_output "Unknown promotion journal")
elseif(CASE STREQUAL "PromotionJournalIsEndless")
  set(target "${persistent}/ConfigPromotion.journal")
  set(make ln -s /dev/zero "${target}")
  set(expect_output "Unknown promotion journal")
elseif(CASE STREQUAL "EventRecordIsAPipe")
  # The analytics events the reporting stand-in appends to as the game plays.
  set(target "${persistent}/AnalyticsEvents.jsonl")
  file(REMOVE "${target}")
  set(make mkfifo "${target}")
elseif(CASE STREQUAL "EventRecordCutShort")
  # A run killed in the middle of an event's line.
  set(target "${persistent}/AnalyticsEvents.jsonl")
  file(WRITE "${target}" "{\"method\":\"logMainMenuShown\",\"ar")
  set(expect_lines TRUE)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
if(DEFINED make)
  execute_process(COMMAND ${make} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "${CASE}: could not make ${target}")
  endif()
endif()

execute_process(COMMAND "${QUORV}" --frames 200 --data-dir "${WORK_DIR}/data"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 100)
if(errors MATCHES "runtime error|Sanitizer|terminate called")
  message(FATAL_ERROR "${CASE}: the run reported a fault:\n${errors}")
endif()
if(NOT result EQUAL 0 OR NOT output MATCHES "start Main Map")
  message(FATAL_ERROR "${CASE}: the run did not reach the map and end (${result}):\n${errors}\n${output}")
endif()
if(DEFINED expect_output AND NOT "${output}${errors}" MATCHES "${expect_output}")
  message(FATAL_ERROR "${CASE}: the run does not say ${expect_output}:\n${output}")
endif()
quorv_player_record(record "${WORK_DIR}/data" "${output}")
if(NOT EXISTS "${record}")
  message(FATAL_ERROR "${CASE}: the record is gone")
endif()
file(READ "${record}" record_text)
string(REGEX REPLACE "^\xEF\xBB\xBF" "" record_text "${record_text}")
string(JSON completed ERROR_VARIABLE broken GET "${record_text}" PuzzlesCompleted)
if(broken OR NOT completed EQUAL 1)
  message(FATAL_ERROR "${CASE}: the record no longer holds the level won (${broken}):\n${record_text}")
endif()
if(expect_lines)
  # The cut line stays as it was; the next event begins a line of its own.
  file(READ "${target}" events)
  if(NOT events MATCHES "^{\"method\":\"logMainMenuShown\",\"ar\n{\"method\":\"log[A-Za-z]+\",\"args\":")
    message(FATAL_ERROR "${CASE}: the next event does not begin a line of its own:\n${events}")
  endif()
endif()
