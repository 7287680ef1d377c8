# cmake -DQUORV=<path to quorv> -DWORK_DIR=<scratch folder> -P QuorvBadAddresses.cmake
# A content address that cannot be fetched is an error answer of the config
# download, with the address in the log; the program runs on and exits 0.
file(REMOVE_RECURSE "${WORK_DIR}")

# Each case: arguments, then the line the log must hold.
set(cases
  "--content-url|notaurl|Bad download address: Not an absolute address: notaurl"
  "--content-url|http://|Bad download address: No host in address: http://"
  "--content-url|http://127.0.0.1:9|--content-fallback-url|bogus|Bad fallback download address: Not an absolute address: bogus")
set(index 0)
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(POP_BACK parts expected)
  math(EXPR index "${index} + 1")
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data${index}" --frames 120 ${parts}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "quorv ${parts} exited with ${result}\n${output}\n${errors}")
  endif()
  foreach(line "${expected}" "Downloading configs from CDN complete: ; Error=${expected}")
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "quorv ${parts}: missing \"${line}\" in:\n${output}\n${errors}")
    endif()
  endforeach()
  string(FIND "${output}" "Promoted the downloaded config" promoted)
  if(NOT promoted EQUAL -1)
    message(FATAL_ERROR "quorv ${parts}: claims a promotion:\n${output}")
  endif()
endforeach()

# A staged archive that does not read is refused at start, and the log does
# not claim a promotion.
file(WRITE "${WORK_DIR}/refused/cache/ConfigStageCdn/ConfigSet.voa" "not an archive")
execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/refused" --frames 60 --content-url http://127.0.0.1:9
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quorv with a bad staged archive exited with ${result}\n${output}\n${errors}")
endif()
string(FIND "${output}" "The downloaded config was not promoted" refused)
string(FIND "${output}" "Promoted the downloaded config" promoted)
if(refused EQUAL -1 OR NOT promoted EQUAL -1)
  message(FATAL_ERROR "a refused archive was not reported as such:\n${output}")
endif()
message(STATUS "every bad address was an error answer; the refused archive was not called promoted")
