# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -P QuorvUnreadableText.cmake
# A text file whose every read fails (a link to an unmapped address of the
# process's memory): the languages file or the device language's table stops
# start-up with exit 3 and a line that names it; another language's table is
# only reported, and the game runs to the map.
foreach(entry "LocalizationConfig.voconfig|3" "DisplayText_en-US.voconfig|3" "DisplayText_de-DE.voconfig|0")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 expected)
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
  file(REMOVE "${WORK_DIR}/content/Config/${file}")
  file(CREATE_LINK /proc/self/mem "${WORK_DIR}/content/Config/${file}" SYMBOLIC)
  execute_process(COMMAND "${QUORV}" --content-dir "${WORK_DIR}/content" --data-dir "${WORK_DIR}/data" --frames 400
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL expected)
    message(FATAL_ERROR "${file}: quorv exited with ${result}, not ${expected}\n${errors}\n${output}")
  endif()
  if(expected EQUAL 3 AND NOT errors MATCHES "quorv: start-up failed: the texts could not be loaded; Could not load file at path: Config/${file}")
    message(FATAL_ERROR "${file}: no line names the unreadable file:\n${errors}")
  endif()
  if(expected EQUAL 0 AND NOT output MATCHES "Stopped after 400 frames \\(frame limit\\) in state Main Map")
    message(FATAL_ERROR "${file}: the run did not reach the map:\n${errors}\n${output}")
  endif()
  if(NOT output MATCHES "Content file Config/${file} is invalid")
    message(FATAL_ERROR "${file}: the start-up check did not name the file:\n${output}")
  endif()
endforeach()

# The asset lookup table, which every config file's paths come from: start-up
# stops with exit 2 and a line that names it with the system's reason, for a
# read that fails as for a link that leads back to itself (not a missing file).
set(table "BuildArtifacts/AssetLookupTable.voconfig")
foreach(entry "/proc/self/mem|Input/output error" "AssetLookupTable.voconfig|Too many levels of symbolic links")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 target)
  list(GET parts 1 reason)
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
  file(REMOVE "${WORK_DIR}/content/${table}")
  file(CREATE_LINK "${target}" "${WORK_DIR}/content/${table}" SYMBOLIC)
  execute_process(COMMAND "${QUORV}" --content-dir "${WORK_DIR}/content" --data-dir "${WORK_DIR}/data" --frames 400
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 2 OR NOT errors MATCHES
     "quorv: start-up failed: [^\n]*Could not load file at path: ${table} \\(${reason}\\)")
    message(FATAL_ERROR "${table} (${target}): exit ${result}, or no line names the unreadable file:\n${errors}")
  endif()
endforeach()
