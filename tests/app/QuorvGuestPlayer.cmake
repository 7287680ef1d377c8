# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -P QuorvGuestPlayer.cmake
# The player is the guest the social SDK logs in by itself at start-up. A
# fresh data folder gets a guest whose record holds the level won; the next
# start on that folder is the same guest with the same progress. A data
# folder the old build wrote (its record under "local", with or without
# "local" as the last player) keeps its progress on the first start: the
# record becomes the guest's, and no record is left under "local".
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")

# Runs the host on DATA with the further arguments; sets `output`, `guest`
# (the player it loaded) and `puzzles` (the completed puzzles of its record).
function(guest_run what data)
  execute_process(COMMAND "${QUORV}" --data-dir "${data}" --start-time 2026-03-01T09:30:00Z ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${what}: exit ${result}\n${errors}\n${out}")
  endif()
  if(NOT out MATCHES "KoHlvSdkLogin - Lumo User Info Change from: <none> to: ([0-9a-f-]+)\n")
    message(FATAL_ERROR "${what}: the social SDK reported no guest:\n${out}")
  endif()
  set(reported "${CMAKE_MATCH_1}")
  quorv_player_record(record "${data}" "${out}")
  get_filename_component(loaded "${record}" NAME_WE)
  if(NOT loaded STREQUAL reported)
    message(FATAL_ERROR "${what}: the guest ${reported} was reported, the record of ${loaded} loaded")
  endif()
  if(EXISTS "${data}/persistent/PlayerData/local.voconfig")
    message(FATAL_ERROR "${what}: a record is left under local")
  endif()
  quorv_read_record(text mark "${record}")
  string(JSON completed ERROR_VARIABLE missing GET "${text}" PuzzlesCompleted)
  if(missing)
    set(completed 0)
  endif()
  # The player is set up: its install date is that of the run's clock.
  string(JSON installed ERROR_VARIABLE missing GET "${text}" InstallDate)
  if(missing OR NOT installed MATCHES "^2026-03-01T")
    message(FATAL_ERROR "${what}: the record's install date is '${installed}':\n${text}")
  endif()
  set(output "${out}" PARENT_SCOPE)
  set(guest "${loaded}" PARENT_SCOPE)
  set(puzzles "${completed}" PARENT_SCOPE)
  set(record "${record}" PARENT_SCOPE)
endfunction()

set(data "${WORK_DIR}/fresh")
guest_run("a fresh folder" "${data}" --autoplay 1 --fast --seed 2)
if(NOT puzzles EQUAL 1)
  message(FATAL_ERROR "the first run won no level into the guest's record (${puzzles})")
endif()
set(first_guest "${guest}")
set(sample_record "${record}")
guest_run("the second start" "${data}" --frames 200)
if(NOT guest STREQUAL first_guest OR NOT puzzles EQUAL 1)
  message(FATAL_ERROR "the second start is ${guest} with ${puzzles} puzzles, not ${first_guest} with 1")
endif()
if(NOT output MATCHES ", 1 stars, ")
  message(FATAL_ERROR "the second start does not show the star won:\n${output}")
endif()

# The old build's folders: the record under "local", the preferences without
# a last player (as it left them), or naming "local".
foreach(last_player none local)
  set(old "${WORK_DIR}/old_${last_player}")
  file(MAKE_DIRECTORY "${old}/persistent/PlayerData")
  file(COPY_FILE "${sample_record}" "${old}/persistent/PlayerData/local.voconfig")
  if(last_player STREQUAL "local")
    file(WRITE "${old}/persistent/Preferences.txt" "s\tLastPlayerId\tlocal\ni\tLastPlayerAuth\t0\n")
  endif()
  guest_run("the old build's folder (last player ${last_player})" "${old}" --frames 200)
  if(guest STREQUAL first_guest OR NOT puzzles EQUAL 1)
    message(FATAL_ERROR "the old build's folder (last player ${last_player}) is ${guest} with ${puzzles} puzzles")
  endif()
  if(NOT output MATCHES ", 1 stars, ")
    message(FATAL_ERROR "the old build's folder (last player ${last_player}) lost its star:\n${output}")
  endif()
endforeach()
message(STATUS "the guest ${first_guest} kept its progress; the old build's records became their guests'")
