# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -P QuorvLaunchStats.cmake
# Starts the host on the shipped content with a build that names its server
# environment: the launch statistics name it. The phone then brings the game
# to the foreground, which starts its first session before the first frame.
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
string(REGEX MATCHALL "[^\n]*(Start|End) Session[^\n]*" sessions "${output}")
if(NOT sessions MATCHES "^[^;]* \\[0\\] - Start Session$")
  message(FATAL_ERROR "the launch did not start one session before the first frame: ${sessions}\n${output}")
endif()
string(FIND "${output}" " - Server Environment: LOCAL" stats_at)
string(FIND "${output}" " - Start Session" session_at)
if(session_at LESS stats_at)
  message(FATAL_ERROR "the session started before the launch statistics:\n${output}")
endif()
