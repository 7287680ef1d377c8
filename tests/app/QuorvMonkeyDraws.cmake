# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvMonkeyDraws.cmake
# A seed's random inputs are the same whatever compiler built the player: the
# frames with two events, whose second draws its kind and its target, and the
# controls of a dialog built from several calls give the inputs recorded for
# these seeds.
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(case "plain|2|22|--monkey" "puzzles|9|17|--monkey,--monkey-puzzles" "stars|5|152|--monkey,--monkey-puzzles")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 seed)
  list(GET case 2 frames)
  list(GET case 3 options)
  string(REPLACE "," ";" options "${options}")
  execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/${name}" ${options} --monkey-verbose --seed ${seed}
                          --frames ${frames} --start-time 2026-03-01T09:30:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "${name}: exit ${result}\n${errors}")
  endif()
  if(name STREQUAL "stars")
    # The stars dialog's children: the catcher of taps anywhere before the buttons.
    if(NOT output MATCHES "quorv: frame 151: monkey click InvisibleCancelButton in Stars Dialog")
      message(FATAL_ERROR "stars (seed ${seed}): frame 151 did not click InvisibleCancelButton\n${output}")
    endif()
    continue()
  endif()
  string(REGEX MATCHALL "quorv: frame [0-9]+: monkey [a-z]+ [A-Za-z]+" inputs "${output}")
  string(REPLACE ";" "\n" inputs "${inputs}")
  if(name STREQUAL "plain")
    set(expected "quorv: frame 9: monkey enter PlayButton\nquorv: frame 9: monkey exit PlayButton\n"
                 "quorv: frame 15: monkey down PlayButton\nquorv: frame 17: monkey click ProgressSlider\n"
                 "quorv: frame 18: monkey click ProgressSlider\nquorv: frame 21: monkey click ConnectButton\n"
                 "quorv: frame 21: monkey down ConnectButton\nquorv: frame 22: monkey click PlayButton")
  else()
    set(expected "quorv: frame 11: monkey click ProgressSlider\nquorv: frame 16: monkey click ConnectButton\n"
                 "quorv: frame 16: monkey click PlayButton")
  endif()
  string(CONCAT expected ${expected})
  if(NOT inputs STREQUAL expected)
    message(FATAL_ERROR "${name} (seed ${seed}): the inputs were\n${inputs}\nnot\n${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
