# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -P QuorvDeviceLanguages.cmake
# The device's language from outside: German speaks the German table and
# groups 12,345 gold as 12 345 (a no-break space); a language the game does
# not ship, none and a malformed one speak English with the log line that
# names the miss. A copy of the content that adds Arabic (ar-SA) groups the
# gold with the digits 0 to 9, as every other counter on screen is written.
# Every run shows its texts resolved (no key, no placeholder) and logs no
# error but the missing server settings.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/arabic")
file(READ "${CONTENT_DIR}/Config/LocalizationConfig.voconfig" languages)
string(REPLACE "\"LanguageId\": \"de-DE\"\n        }"
  "\"LanguageId\": \"de-DE\"\n        },\n        {\"LangaugeCode\": \"ar\", \"Language\": 1, \"LanguageId\": \"ar-SA\"}"
  languages "${languages}")
file(WRITE "${WORK_DIR}/arabic/Config/LocalizationConfig.voconfig" "${languages}")
file(COPY_FILE "${CONTENT_DIR}/Config/DisplayText_de-DE.voconfig" "${WORK_DIR}/arabic/Config/DisplayText_ar-SA.voconfig")
# The map's texts; for a language with a table, the puzzle's too.
file(WRITE "${WORK_DIR}/map.txt" "wait Main Map\ntexts\n")
file(WRITE "${WORK_DIR}/puzzle.txt" "wait Main Map\ntexts\nframes 200\nclick StartPuzzleButton\nwait Start Puzzle Dialog\n"
  "frames 40\ntexts\nclick ActionButton\nwait Waiting For Action\nframes 3\ntexts\n")
string(ASCII 194 160 nbsp)

# One record with 12,345 gold for every run.
set(args --start-time 2026-03-01T09:30:00Z --seed 1 --fast)
execute_process(COMMAND "${QUORV_CHEAT}" --content-dir "${CONTENT_DIR}" --data-dir "${WORK_DIR}/record" ${args}
                        --frames 60
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
file(GLOB record "${WORK_DIR}/record/persistent/PlayerData/*.voconfig")
file(READ "${record}" text)
string(REPLACE "\"Gold\":{\"Seed\":1000,\"Bank\":0," "\"Gold\":{\"Seed\":1000,\"Bank\":11345," text "${text}")
file(WRITE "${record}" "${text}")

# device language|content|language spoken|the miss logged|gold|puzzle's spin label (- for no puzzle)
foreach(entry
    "German|${CONTENT_DIR}|German|LanguageCode=de|12${nbsp}345|Drehen"
    "French|${CONTENT_DIR}|English|Did not find system language match: French|12,345|-"
    "|${CONTENT_DIR}|English|Did not find system language match: Unknown|12,345|-"
    "Germ@n {0}|${CONTENT_DIR}|English|Did not find system language match: Unknown|12,345|-"
    "Arabic|${WORK_DIR}/arabic|Arabic|LangaugeId=ar-SA|12,345|Drehen")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 language)
  list(GET parts 1 content)
  list(GET parts 2 spoken)
  list(GET parts 3 logged)
  list(GET parts 4 gold)
  list(GET parts 5 spin)
  set(script "${WORK_DIR}/puzzle.txt")
  set(spun "text Label: ${spin}\n")
  if(spin STREQUAL "-")
    set(script "${WORK_DIR}/map.txt")
    set(spun "text NextPuzzleNumber: 1\n")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/data")
  file(COPY "${WORK_DIR}/record/" DESTINATION "${WORK_DIR}/data")
  execute_process(COMMAND "${QUORV_CHEAT}" --content-dir "${content}" --data-dir "${WORK_DIR}/data" ${args}
                          --device-language "${language}" --input-script "${script}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    string(REGEX MATCHALL "quorv: [^\n]*" lines "${output}")
    message(FATAL_ERROR "'${language}': quorv_cheat exited with ${result}\n${errors}\n${lines}")
  endif()
  foreach(expected "System Language: ${language}\n" "Set language: Language=${spoken}" "${logged}"
                   "text GoldAmount: ${gold}\n" "${spun}")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      string(REGEX MATCHALL "quorv: frame [^\n]*" lines "${output}")
      message(FATAL_ERROR "'${language}': no line has '${expected}':\n${lines}")
    endif()
  endforeach()
  if(output MATCHES "text [A-Za-z0-9_]+: [^\n]*({[0-9]|[A-Za-z]+\\.[A-Z][A-Za-z]+)")
    message(FATAL_ERROR "'${language}': a text is not resolved: ${CMAKE_MATCH_0}")
  endif()
  string(REGEX REPLACE "[^\n]*No server settings for the current environment[^\n]*" "" rest "${output}")
  if(rest MATCHES "[^\n]*\\[Error\\][^\n]*")
    message(FATAL_ERROR "'${language}': an error is logged: ${CMAKE_MATCH_0}")
  endif()
endforeach()
