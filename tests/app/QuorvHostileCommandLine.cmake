# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvHostileCommandLine.cmake
# Malformed and out-of-range option values: each is refused at once with the
# parser's message naming the option, before any frame runs.
file(REMOVE_RECURSE "${WORK_DIR}")
set(cases
  "--seconds|nan|--seconds"
  "--seconds|-nan|--seconds"
  "--seconds|-1|--seconds"
  "--fps|0|--fps"
  "--fps|59.5|--fps: Value 59.5 is not a whole number"
  "--level-frames|0|--level-frames"
  "--start-time|9999-12-31T23:59:59Z|--start-time: '9999-12-31T23:59:59Z' is too late"
  "--game-server|ftp://127.0.0.1/|--game-server: 'ftp://127.0.0.1/' is not an http or https address"
  "--game-server|127.0.0.1:8080|--game-server: '127.0.0.1:8080' is not an http or https address")
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 option)
  list(GET parts 1 value)
  list(GET parts 2 named)
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --frames 5 ${option} ${value}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${option} ${value} was not refused (${result}):\n${errors}\n${output}")
  endif()
  if(NOT errors MATCHES "${named}" OR output MATCHES "start Main")
    message(FATAL_ERROR "${option} ${value}: no message naming ${named}, or the game ran:\n${errors}\n${output}")
  endif()
endforeach()

# A data folder that is a file, or none at all: refused before anything is
# saved into it.
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/a-file" "")
foreach(folder "${WORK_DIR}/a-file" "")
  execute_process(COMMAND "${QUORV}" --frames 5 --data-dir "${folder}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 1 OR NOT errors MATCHES "--data-dir: '[^']*' is not a folder" OR output MATCHES "start Main")
    message(FATAL_ERROR "--data-dir '${folder}' was not refused (${result}):\n${errors}\n${output}")
  endif()
endforeach()

# The environment naming a secrets file that is a pipe nobody writes or an
# endless device: no key is read from it, and the game starts at once.
execute_process(COMMAND mkfifo "${WORK_DIR}/secrets-pipe")
foreach(secrets "${WORK_DIR}/secrets-pipe" /dev/zero)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUORV_SERVER_SECRETS_FILE=${secrets}"
                          "${QUORV}" --frames 200 --data-dir "${WORK_DIR}/data"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 100)
  if(NOT result EQUAL 0 OR errors MATCHES "runtime error|Sanitizer" OR NOT output MATCHES "start Main Map")
    message(FATAL_ERROR "QUORV_SERVER_SECRETS_FILE=${secrets}: the game did not start (${result}):\n${errors}")
  endif()
  if(NOT "${output}${errors}" MATCHES "Server secrets file is not a readable file")
    message(FATAL_ERROR "QUORV_SERVER_SECRETS_FILE=${secrets}: not named:\n${output}")
  endif()
endforeach()
