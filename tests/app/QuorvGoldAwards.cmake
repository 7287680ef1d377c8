# cmake -DQUORV=<quorv> -DCONTENT=<content> -DWORK_DIR=<scratch> -P QuorvGoldAwards.cmake
# A main config whose gold for a won level and for the boosters converted at
# its end are below zero, on a copy of the content: the start's content check
# names the file, and level 1 won (seed 2) gives no gold and takes none (the
# 1000 the player starts with stay), with no arithmetic fault.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(content "${WORK_DIR}/content")
file(COPY "${CONTENT}/" DESTINATION "${content}")
set(config "${content}/Config/PelloraConfig.voconfig")
quorv_read_record(text mark "${config}")
foreach(member BaseGoldForWinningLevel GoldForConvertingRocketBurst GoldForConvertingAreaBurst)
  string(JSON text SET "${text}" ${member} -100000)
endforeach()
string(JSON text SET "${text}" GoldForConvertingSuperwild -2147483648)
file(WRITE "${config}" "${text}")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${content}" --autoplay 1 --fast --seed 2
                        --start-time 2026-03-01T09:30:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "exit ${result}:\n${errors}")
endif()
if(NOT output MATCHES "Content file Config/PelloraConfig.voconfig is invalid")
  message(FATAL_ERROR "the content check did not name the main config")
endif()
string(REGEX MATCH "quorv: state [^\n]*" summary "${output}")
if(NOT summary MATCHES ", 1 levels won, [0-9]+ moves, 1000 gold,")
  message(FATAL_ERROR "not level 1 won with the player's 1000 gold kept:\n${summary}")
endif()
