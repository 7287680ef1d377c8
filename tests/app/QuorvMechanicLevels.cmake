# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DCONTENT_DIR=<content> -DLEVEL=<level file>
#       -DARGS=<run arguments, ;-separated> [-DWON=ON] -P QuorvMechanicLevels.cmake
# The whole game on a copy of the shipped content whose first level is LEVEL,
# so that a fresh record plays it: the run ends clean (no sanitizer report,
# no fault of the random player), enters the level's turns and finds the
# views the same as the game logic's boards at every rest. With WON the
# scripted player wins the level: its victory, the gold roll-up and the
# way back to the map, with the star and the gold in the record.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
configure_file("${LEVEL}" "${WORK_DIR}/content/Config/Puzzles/Level1.voconfig" COPYONLY)
execute_process(COMMAND "${QUORV_CHEAT}" --content-dir "${WORK_DIR}/content" --data-dir "${WORK_DIR}/data"
                        --start-time 2026-03-01T09:30:00Z --check-views ${ARGS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
string(REGEX MATCHALL "quorv: frame [0-9]+: (view differs|monkey fault)[^\n]*" faults "${output}")
string(REPLACE ";" "\n" faults "${faults}")
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error|Assertion Failed" OR output MATCHES "Assertion Failed")
  message(FATAL_ERROR "exit ${result}\n${faults}\n${errors}")
endif()
if(NOT output MATCHES "quorv: view check: ([1-9][0-9]*) checks in [0-9]+ waits, 0 differences")
  message(FATAL_ERROR "no comparison, or differences:\n${faults}")
endif()
set(checks "${CMAKE_MATCH_1}")
if(ARGS MATCHES "--monkey" AND NOT output MATCHES "entered [1-9][0-9]* puzzle turns[^\n]*, 0 faults")
  message(FATAL_ERROR "the random player entered no turn of the level, or found faults:\n${faults}")
endif()
if(ARGS MATCHES "--autoplay" AND NOT output MATCHES "\\(1 levels played\\)")
  message(FATAL_ERROR "the level was not played to its end")
endif()
if(WON)
  if(NOT output MATCHES "\\(1 levels played\\), 1 levels won, [0-9]+ moves, ([0-9]+) gold, 1 stars")
    message(FATAL_ERROR "the level was not won:\n${faults}")
  endif()
  if(NOT CMAKE_MATCH_1 GREATER 1000)
    message(FATAL_ERROR "the victory brought no gold: ${CMAKE_MATCH_1} after 1000")
  endif()
  if(NOT output MATCHES "player closes the roll-up[^\n]*\n.*start Main Map \\(from Map Setup\\)")
    message(FATAL_ERROR "no roll-up closed before the map")
  endif()
endif()
message(STATUS "${checks} comparisons, no difference")
