# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -DFILE=<content file>
#       -DDAMAGE=<cut|references|missing|cut-listed-twice|id-leaves-folder|no-languages>
#       -P QuorvBrokenShippedFile.cmake
# Starts the host on a copy of the shipped content with one file cut short
# (with DAMAGE "references", every asset it names renamed to none that
# exists; with "missing", the file deleted; with "cut-listed-twice", a text
# table cut short whose language the languages file names twice; with
# "id-leaves-folder", the languages file with a language id that would name
# a table outside the folder; with "no-languages", the languages file with
# an empty list, which its own checks refuse): the
# start-up check names that file once and counts it once, however many
# problems it has, and the game still runs to the map and exits cleanly.
# Replaces every from in text by to; a file without from is no test of it.
function(replace_in_text from to missing)
  string(REPLACE "${from}" "${to}" damaged "${text}")
  if(damaged STREQUAL text)
    message(FATAL_ERROR "${FILE} ${missing}")
  endif()
  set(text "${damaged}" PARENT_SCOPE)
endfunction()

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
elseif(DAMAGE STREQUAL "id-leaves-folder")
  replace_in_text("\"LanguageId\": \"de-DE\"" "\"LanguageId\": \"../de-DE\"" "names no language de-DE")
  set(named "language id '../de-DE' names no text table")
elseif(DAMAGE STREQUAL "no-languages")
  set(text "{\"Languages\": []}")
  set(named "Container has an invalid child")
elseif(DAMAGE STREQUAL "references")
  replace_in_text("\"e7a4" "\"0000" "names no shipped asset")
else()
  if(DAMAGE STREQUAL "cut-listed-twice")
    string(REGEX MATCH "DisplayText_(.+)\\.voconfig$" matched "${FILE}")
    set(id "${CMAKE_MATCH_1}")
    set(languages "${WORK_DIR}/content/Config/LocalizationConfig.voconfig")
    file(READ "${languages}" list)
    string(REGEX MATCH "{[^{}]*\"LanguageId\": \"${id}\"[^{}]*}" entry "${list}")
    if(entry STREQUAL "")
      message(FATAL_ERROR "the languages file names no language ${id}")
    endif()
    string(REPLACE "${entry}" "${entry}, ${entry}" list "${list}")
    file(WRITE "${languages}" "${list}")
  endif()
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
string(FIND "${output}" "Content file ${FILE} is invalid" last REVERSE)
if(DAMAGE STREQUAL "cut-listed-twice" AND NOT last EQUAL at)
  message(FATAL_ERROR "the broken ${FILE} is reported more than once in:\n${output}")
endif()
if(NOT output MATCHES "Checked [0-9]+ content files: 1 with problems")
  message(FATAL_ERROR "the check does not count one file with problems in:\n${output}")
endif()
if(NOT output MATCHES "quorv: state Main Map after 300 frames")
  message(FATAL_ERROR "the game did not run to the map in:\n${output}")
endif()
