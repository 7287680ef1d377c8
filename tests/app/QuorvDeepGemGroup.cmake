# cmake -DQUORV=<quorv> -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch>
#       -DCONTENT_DIR=<shipped content> -DPIECES=<count> -P QuorvDeepGemGroup.cmake
# A level whose reel group holds PIECES pieces, each piece's view nested in
# the one above: the player reaches it, plays it to its end and gets back to
# the map, with no sanitizer report and within the test's bound.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
set(level "${WORK_DIR}/content/Config/Puzzles/Level3.voconfig")
file(READ "${level}" text)
set(group GemMixTable Reel MixElements 0 GemGroup Pieces)
string(JSON piece GET "${text}" ${group} 0)
string(REPEAT "${piece}," ${PIECES} pieces)
string(REGEX REPLACE ",$" "" pieces "${pieces}")
string(JSON text SET "${text}" ${group} "[${pieces}]")
string(JSON count LENGTH "${text}" ${group})
if(NOT count EQUAL PIECES)
  message(FATAL_ERROR "the group holds ${count} pieces, not ${PIECES}")
endif()
file(WRITE "${level}" "${text}")

set(common --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content")
execute_process(COMMAND "${QUORV_CHEAT}" ${common} --completed-levels 2 --frames 1
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "completing levels 1 and 2 failed (${result}):\n${errors}")
endif()
execute_process(COMMAND "${QUORV}" ${common} --autoplay 1 --fast --seed 1
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX MATCH "quorv: state [^\n]*" summary "${output}")
if(errors MATCHES "runtime error|Sanitizer")
  message(FATAL_ERROR "the run reported a fault:\n${errors}")
endif()
if(NOT result EQUAL 0 OR NOT summary MATCHES "\\(1 levels played\\)")
  message(FATAL_ERROR "exit ${result}, not a level played to its end:\n${summary}")
endif()
