# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -P QuorvLaunchStats.cmake
# Starts the host on the shipped content with a build that names its server
# environment: the launch statistics name it.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
file(WRITE "${WORK_DIR}/content/BuildArtifacts/Server.voconfig" "{\"Env\": \"LOCAL\"}")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content" --frames 1
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quorv exited with ${result}\n${output}\n${errors}")
endif()
if(NOT output MATCHES " - Server Environment: LOCAL\n")
  message(FATAL_ERROR "the launch statistics do not name the environment:\n${output}")
endif()
