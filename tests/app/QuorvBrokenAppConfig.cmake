# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -DCASES_DIR=<broken configs>
#       -DCASE=<name> -DEXPECTED=<fragment of the report> -P QuorvBrokenAppConfig.cmake
# Starts the host on the shipped content with a broken application config:
# it must stop at once with exit code 2, name the file and say what is wrong.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/BuildArtifacts" DESTINATION "${WORK_DIR}/content")
set(app_config "${WORK_DIR}/content/Config/AppConfig.voconfig")
if(CASE STREQUAL "Folder")
  file(MAKE_DIRECTORY "${app_config}/inside")
elseif(CASE STREQUAL "DeeplyNested")
  string(REPEAT "[" 5000 open)
  string(REPEAT "]" 5000 close)
  file(WRITE "${app_config}" "{\"MainClass\": ${open}${close}}")
else()
  file(MAKE_DIRECTORY "${WORK_DIR}/content/Config")
  file(COPY_FILE "${CASES_DIR}/${CASE}.voconfig" "${app_config}")
endif()

# No frame limit: a host that went on without a game would run into the time-out.
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 2)
  message(FATAL_ERROR "quorv exited with ${result}, expected 2\n${output}\n${errors}")
endif()
foreach(expected "quorv: start-up failed: the main class could not be created; application config ${app_config}: "
                 "${EXPECTED}")
  string(FIND "${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in the errors:\n${errors}")
  endif()
endforeach()
string(FIND "${output}" "Stopped after" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "quorv stepped frames without a game:\n${output}")
endif()
