# cmake -DQUORV=<quorv> -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DCONTENT_DIR=<content> -P QuorvDesignTools.cmake
# The testers' build shows the design-tool views on the shipped content and
# its language buttons switch the display language; the player's build has
# no such command.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/cheat" --content-dir "${CONTENT_DIR}"
                        design-tools --language 1 --level-search 3
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "design-tools failed (${result}):\n${output}\n${errors}")
endif()
foreach(expected "debug panel: 60 buttons: ActionButton CancelButton _addStarsButton _clearStarsButton"
                 "level select: " " LevelButton3"
                 "map select: 2 buttons: ActionButton CancelButton\n"
                 "language select: 5 buttons: ActionButton CancelButton LangButton-1 LangButton0 LangButton1"
                 "language: "
                 "clicked LangButton1: de-DE")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${output}\n${errors}")
  endif()
endforeach()

execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/cheat" --content-dir "${CONTENT_DIR}"
                        design-tools --language 7
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "no language button LangButton7")
  message(FATAL_ERROR "an unknown language button was not refused (${result}):\n${output}\n${errors}")
endif()

execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/player" --content-dir "${CONTENT_DIR}" design-tools
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the player's build ran design-tools:\n${output}\n${errors}")
endif()
