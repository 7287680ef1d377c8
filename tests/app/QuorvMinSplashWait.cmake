# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -P QuorvMinSplashWait.cmake
# A copy of the shipped content with a minimum splash time of 20 s: the
# splash leaves only after its start-up tasks are done and 20 s of game time
# have passed, at any frame rate and with zero-length animations; with the
# title skipped the skip-title wait is the one read.
file(REMOVE_RECURSE "${WORK_DIR}")
set(cases
  "Title|60|00:00:20|00:00:00|false|-"
  "TitleSlowFastAnimations|20|00:00:20|00:00:00|false|--fast"
  "SkipTitle|60|00:00:00|00:00:20|true|-")
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 case)
  list(GET parts 1 fps)
  list(GET parts 2 wait)
  list(GET parts 3 skipping_wait)
  list(GET parts 4 skip_title)
  list(GET parts 5 flag)
  if(flag STREQUAL "-")
    set(flag "")
  endif()
  set(content "${WORK_DIR}/${case}/content")
  file(COPY "${CONTENT_DIR}/" DESTINATION "${content}")
  set(game_config "${content}/Config/PelloraConfig.voconfig")
  file(READ "${game_config}" text)
  string(REGEX REPLACE "\"MinSplashScreenWait\": \"[^\"]*\""
    "\"SkipTitleDisplay\": ${skip_title}, \"MinSplashScreenWait\": \"${wait}\"" edited "${text}")
  string(REGEX REPLACE "\"MinSplashScreenWaitSkippingTitle\": \"[^\"]*\""
    "\"MinSplashScreenWaitSkippingTitle\": \"${skipping_wait}\"" edited "${edited}")
  if(edited STREQUAL text)
    message(FATAL_ERROR "${case}: the splash waits were not found in ${game_config}")
  endif()
  file(WRITE "${game_config}" "${edited}")

  math(EXPR frames "${fps} * 20 + 200")
  math(EXPR wait_frames "${fps} * 20")
  execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/${case}/data" --content-dir "${content}"
    --fps ${fps} --frames ${frames} --start-time 2026-06-01T12:00:00Z ${flag}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${case}: quorv exited with ${result}\n${errors}\n${output}")
  endif()
  if(NOT output MATCHES "quorv: frame ([0-9]+): start Splash Screen")
    message(FATAL_ERROR "${case}: the splash did not start:\n${output}")
  endif()
  set(splash_frame ${CMAKE_MATCH_1})
  if(NOT output MATCHES "\\[([0-9]+)\\] - KoBackEnd - Task FINISHED : \\[[0-9]+\\] Startup tasks \\(during splash\\)")
    message(FATAL_ERROR "${case}: the start-up tasks did not finish:\n${output}")
  endif()
  set(tasks_frame ${CMAKE_MATCH_1})
  if(NOT output MATCHES "quorv: frame ([0-9]+): start Switch Screens \\(from Splash Screen\\)")
    message(FATAL_ERROR "${case}: the splash did not leave:\n${output}")
  endif()
  set(leave_frame ${CMAKE_MATCH_1})
  math(EXPR waited "${leave_frame} - ${splash_frame}")
  if(waited LESS wait_frames OR leave_frame LESS tasks_frame)
    message(FATAL_ERROR "${case}: the splash started at frame ${splash_frame} and left at frame ${leave_frame}, "
      "before its ${wait_frames} frames or its start-up tasks (done at frame ${tasks_frame}):\n${output}")
  endif()
  if(NOT output MATCHES "Stopped after ${frames} frames \\(frame limit\\) in state Main Map")
    message(FATAL_ERROR "${case}: the run did not reach the map:\n${output}")
  endif()
endforeach()
