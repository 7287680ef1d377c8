# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCASE=<case> -P QuorvProcessEnvironment.cmake
# The host as a process on a machine that is not the developer's.
#   DefaultDataFolder: no HOME and a TMPDIR that is not there: the default
#     data folder falls back to the system's temporary folder, and nothing
#     aborts; a relative XDG_DATA_HOME is no root, HOME's folder is.
#   OutputFull: standard output on a full device: the run saves its record
#     as usual and fails with a message, never a success.
#   OutOfMemory: address space too small to play a level: a clear message
#     and its own exit code, and the record is a whole document.
#   FewThreads: a process limit that leaves no room for the HTTP client's
#     worker, its requests' timer or the level simulator's: a start-up
#     failure that names it, never an abort; none for the native timers'
#     thread: the splash's minimum wait is named and not waited for (only as
#     root, for a user that owns no other process).
#   OutputPipeClosed: standard output into a pipe whose reader quits early
#     (as "| head -1" does): the run and the level tools go on to their end
#     and fail with the message, and the run saves its record.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(data "${WORK_DIR}/data")
set(play --data-dir "${data}" --autoplay 1 --fast --seed 2 --start-time 2026-03-01T09:30:00Z)

function(check_no_abort label result errors)
  if(NOT result MATCHES "^[0-9]+$" OR errors MATCHES "terminate called|runtime error|Sanitizer")
    message(FATAL_ERROR "${label}: the host aborted (${result}):\n${errors}")
  endif()
endfunction()

function(check_record label)
  quorv_player_record(record "${data}")
  if(NOT EXISTS "${record}")
    message(FATAL_ERROR "${label}: no record saved")
  endif()
  file(READ "${record}" text)
  string(JSON gold ERROR_VARIABLE error GET "${text}" "Gold")
  if(error)
    message(FATAL_ERROR "${label}: the record is not a whole document (${error}):\n${text}")
  endif()
endfunction()

if(CASE STREQUAL "DefaultDataFolder")
  set(env ${CMAKE_COMMAND} -E env --unset=HOME --unset=XDG_DATA_HOME "TMPDIR=${WORK_DIR}/no-such-folder")
  execute_process(COMMAND ${env} "${QUORV}" --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  check_no_abort("--help" "${result}" "${errors}")
  if(NOT result EQUAL 0 OR NOT output MATCHES "--data-dir TEXT=/tmp/quorv")
    message(FATAL_ERROR "--help: exit ${result}, no default data folder in the temporary folder:\n${output}")
  endif()
  execute_process(COMMAND ${env} "${QUORV}" --data-dir "${data}" --frames 200
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  check_no_abort("a run" "${result}" "${errors}")
  if(NOT result EQUAL 0 OR NOT output MATCHES "start Main Map")
    message(FATAL_ERROR "a run: exit ${result}, or the map never started:\n${errors}\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${WORK_DIR}/home" XDG_DATA_HOME=relative "${QUORV}" --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 0 OR NOT output MATCHES "--data-dir TEXT=${WORK_DIR}/home/.local/share/quorv")
    message(FATAL_ERROR "a relative XDG_DATA_HOME: exit ${result}, the default is not in HOME:\n${output}")
  endif()
elseif(CASE STREQUAL "OutputFull")
  execute_process(COMMAND "${QUORV}" ${play} OUTPUT_FILE /dev/full
    RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 300)
  check_no_abort("a run" "${result}" "${errors}")
  if(NOT result EQUAL 1 OR NOT errors MATCHES "quorv: standard output could not be written")
    message(FATAL_ERROR "a run onto a full device: exit ${result}, not a failure that says why:\n${errors}")
  endif()
  check_record("a run onto a full device")
  # The level tools' output is their result.
  execute_process(COMMAND "${QUORV}" level check "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" OUTPUT_FILE /dev/full
    RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
  check_no_abort("level check" "${result}" "${errors}")
  if(NOT result EQUAL 1 OR NOT errors MATCHES "quorv: standard output could not be written")
    message(FATAL_ERROR "level check onto a full device: exit ${result}, not a failure that says why:\n${errors}")
  endif()
elseif(CASE STREQUAL "FewThreads")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(SETPRIV setpriv)
  find_program(PRLIMIT prlimit)
  if(NOT uid STREQUAL "0" OR NOT SETPRIV OR NOT PRLIMIT)
    message("skipped: a process limit for another user needs root, setpriv and prlimit")
    return()
  endif()
  # The limit counts the threads of every process of the user: two leave the
  # main thread one more, the HTTP client's timer or a first worker.
  set(user ${SETPRIV} --reuid=54321 --regid=54321 --clear-groups ${PRLIMIT} --nproc=2)
  file(CHMOD "${WORK_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
    GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
  execute_process(COMMAND ${user} "${QUORV}" --data-dir "${data}" --frames 60 --content-dir "${CONTENT_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  check_no_abort("a run" "${result}" "${errors}")
  if(NOT result EQUAL 2 OR NOT errors MATCHES "quorv: start-up failed: [^\n]*HTTP client's worker thread could not be started")
    message(FATAL_ERROR "a run with few threads: exit ${result}, not a start-up failure that says why:\n${errors}")
  endif()
  # No thread at all beside the main one: the requests' timer is the first.
  # The leak checker needs a thread of its own at the end.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          ${SETPRIV} --reuid=54321 --regid=54321 --clear-groups ${PRLIMIT} --nproc=1
                          "${QUORV}" --data-dir "${data}" --frames 60 --content-dir "${CONTENT_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  check_no_abort("a run with one thread" "${result}" "${errors}")
  if(NOT result EQUAL 2 OR NOT errors MATCHES "quorv: start-up failed: [^\n]*timer thread could not be started")
    message(FATAL_ERROR "a run with one thread: exit ${result}, not a start-up failure that says why:\n${errors}")
  endif()
  # Room for the HTTP client but not for the native timers' thread, which
  # the splash's minimum wait starts: the wait cannot be timed, is said so
  # and taken as over, and the run goes on to the map.
  file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content_wait")
  set(game_config "${WORK_DIR}/content_wait/Config/PelloraConfig.voconfig")
  file(READ "${game_config}" text)
  string(REGEX REPLACE "\"MinSplashScreenWait\": \"[^\"]*\"" "\"MinSplashScreenWait\": \"00:00:02\"" text "${text}")
  file(WRITE "${game_config}" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          ${SETPRIV} --reuid=54321 --regid=54321 --clear-groups ${PRLIMIT} --nproc=3
                          "${QUORV}" --data-dir "${data}_wait" --frames 600 --start-time 2026-03-01T09:30:00Z
                          --content-dir "${WORK_DIR}/content_wait"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  check_no_abort("a run whose splash waits" "${result}" "${errors}")
  if(NOT result EQUAL 0 OR NOT output MATCHES "start Main Map" OR NOT output MATCHES
     "Background task Fake loading bar: its time-out cannot be timed and is taken as reached: The native timers' thread could not be started")
    message(FATAL_ERROR "a run whose splash waits, with few threads: exit ${result}, or no map:\n${errors}\n${output}")
  endif()
  execute_process(COMMAND ${user} "${QUORV}" level simulate "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig"
                          --runs 20 --threads 16 --seed 1
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  check_no_abort("level simulate" "${result}" "${errors}")
  if(NOT result EQUAL 1 OR NOT errors MATCHES "quorv: level simulate: [^\n]*: worker thread 2 of 16 could not be started")
    message(FATAL_ERROR "level simulate with few threads: exit ${result}, not a failure that says why:\n${errors}")
  endif()
elseif(CASE STREQUAL "OutputPipeClosed")
  # The reader takes one byte and leaves: every later write meets a closed pipe.
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --frames 200 --start-time 2026-03-01T09:30:00Z COMMAND head -c 1
    RESULTS_VARIABLE results OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 300)
  list(GET results 0 result)
  check_no_abort("a run into a closed pipe" "${result}" "${errors}")
  if(NOT result EQUAL 1 OR NOT errors MATCHES "quorv: standard output could not be written")
    message(FATAL_ERROR "a run into a closed pipe: exit ${result}, not a failure that says why:\n${errors}")
  endif()
  check_record("a run into a closed pipe")
  execute_process(COMMAND "${QUORV}" level play "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" --seed 1 --trace
    COMMAND head -c 1 RESULTS_VARIABLE results OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
  list(GET results 0 result)
  check_no_abort("level play into a closed pipe" "${result}" "${errors}")
  if(NOT result EQUAL 1 OR NOT errors MATCHES "quorv: standard output could not be written")
    message(FATAL_ERROR "level play into a closed pipe: exit ${result}, not a failure that says why:\n${errors}")
  endif()
elseif(CASE STREQUAL "OutOfMemory")
  # A record from a won level first, then a run that cannot start its level.
  execute_process(COMMAND "${QUORV}" ${play} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the first run failed (${result}):\n${errors}")
  endif()
  check_record("the first run")
  string(REPLACE ";" " " command "\"${QUORV}\" ${play}")
  execute_process(COMMAND sh -c "ulimit -v 102400 && exec ${command}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 300)
  check_no_abort("a run out of memory" "${result}" "${errors}")
  if(NOT result EQUAL 7 OR NOT errors MATCHES "quorv: out of memory: the game stopped")
    message(FATAL_ERROR "a run out of memory: exit ${result}, not the out-of-memory failure:\n${errors}")
  endif()
  check_record("a run out of memory")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
