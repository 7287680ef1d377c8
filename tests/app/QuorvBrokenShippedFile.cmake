# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -DFILE=<content file>
#       -DDAMAGE=<cut|references|missing> -P QuorvBrokenShippedFile.cmake
# Starts the host on a copy of the shipped content with one file cut short
# (with DAMAGE "references", every asset it names renamed to none that
# exists; with "missing", the file deleted): the start-up check names that
# file and counts it once, however many problems it has, and the game still
# runs to the map and exits cleanly.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
set(broken "${WORK_DIR}/content/${FILE}")
if(NOT EXISTS "${broken}")
  message(FATAL_ERROR "no shipped file ${FILE}")
endif()
file(READ "${broken}" text)
set(named "")
if(DAMAGE STREQUAL "missing")
  file(REMOVE "${broken}")
  set(named "the file is missing")
elseif(DAMAGE STREQUAL "references")
  string(REPLACE "\"e7a4" "\"0000" damaged "${text}")
  if(damaged STREQUAL text)
    message(FATAL_ERROR "${FILE} names no shipped asset")
  endif()
  set(text "${damaged}")
else()
  string(LENGTH "${text}" length)
  math(EXPR half "${length} / 2")
  string(SUBSTRING "${text}" 0 ${half} text)
endif()
if(NOT DAMAGE STREQUAL "missing")
  file(WRITE "${broken}" "${text}")
endif()

execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content" --frames 300
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quorv exited with ${result}\n${output}\n${errors}")
endif()
string(FIND "${output}" "Content file ${FILE} is invalid: ${named}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the broken ${FILE} is not reported in:\n${output}")
endif()
if(NOT output MATCHES "Checked [0-9]+ content files: 1 with problems")
  message(FATAL_ERROR "the check does not count one file with problems in:\n${output}")
endif()
if(NOT output MATCHES "quorv: state Main Map after 300 frames")
  message(FATAL_ERROR "the game did not run to the map in:\n${output}")
endif()
