# include(QuorvRecord.cmake)
# quorv_player_record(<var> <data folder> [<host output>])
# The current player's record in a data folder the host ran on: the player
# the host's log names last ("VoPlayerManager : Loading player : <id>"), or,
# without a log that names one, the guest the social SDK stand-in keeps in
# the folder (the player of every start on it). Before any run, the old
# build's guest record "local".
function(quorv_player_record var data)
  set(id "")
  if(ARGC GREATER 2)
    string(REGEX MATCHALL "VoPlayerManager : Loading player : [^\n]*" loads "${ARGV2}")
    if(loads)
      list(GET loads -1 last)
      string(REGEX REPLACE "^VoPlayerManager : Loading player : " "" id "${last}")
    endif()
  endif()
  set(guest_file "${data}/persistent/SocialSdkGuest.txt")
  if(id STREQUAL "" AND EXISTS "${guest_file}")
    file(STRINGS "${guest_file}" guest REGEX "^guestId=")
    if(guest)
      string(REGEX REPLACE "^guestId=" "" id "${guest}")
    endif()
  endif()
  if(id STREQUAL "")
    set(id "local")
  endif()
  set(${var} "${data}/persistent/PlayerData/${id}.voconfig" PARENT_SCOPE)
endfunction()

# quorv_read_record(<text var> <mark var> <file>)
# The record's JSON text, and the byte-order mark the writer puts first (empty
# where there is none), so that an edited text is written back as
# "${mark}${text}".
function(quorv_read_record text_var mark_var file)
  file(READ "${file}" text)
  file(READ "${file}" head LIMIT 3 HEX)
  set(mark "")
  if(head STREQUAL "efbbbf")
    string(SUBSTRING "${text}" 0 3 mark)
    string(SUBSTRING "${text}" 3 -1 text)
  endif()
  set(${text_var} "${text}" PARENT_SCOPE)
  set(${mark_var} "${mark}" PARENT_SCOPE)
endfunction()

# quorv_run_as_nobody(<run var> <data folder> <quorv> <case>)
# The command that runs the host where permissions bind it: as itself, or,
# for the superuser (whom they do not bind), as nobody on a data folder handed
# over to nobody.
function(quorv_run_as_nobody run_var data quorv case)
  set(run "${quorv}")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    find_program(SETPRIV setpriv REQUIRED)
    execute_process(COMMAND chown -R 65534:65534 "${data}" RESULT_VARIABLE chowned)
    if(NOT chowned EQUAL 0)
      message(FATAL_ERROR "${case}: could not hand the data folder over")
    endif()
    set(run "${SETPRIV}" --reuid=65534 --regid=65534 --clear-groups "${quorv}")
  endif()
  set(${run_var} "${run}" PARENT_SCOPE)
endfunction()

# quorv_run_monkey(<prefix> <quorv_cheat> <data folder> <seed> <frames> [<command before it>...])
# The random player of the seed on the folder, fast, from 2026-03-01T09:00:00Z
# (under the command given before it, if any): a run that fails or reports a
# sanitizer fault is fatal; sets <prefix>_output and <prefix>_gold, the
# record's gold in its summary.
function(quorv_run_monkey prefix quorv data seed frames)
  execute_process(COMMAND ${ARGN} "${quorv}" --data-dir "${data}" --monkey --fast --seed ${seed} --frames ${frames}
                          --start-time 2026-03-01T09:00:00Z
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
  if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "${prefix} (seed ${seed}, ${frames} frames): exit ${result}\n${errors}")
  endif()
  if(NOT output MATCHES "quorv: monkey sent [0-9]+ inputs [^\n]*; record Gold ([0-9]+)")
    message(FATAL_ERROR "${prefix}: no summary of the random player\n${output}")
  endif()
  set(${prefix}_gold "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${prefix}_output "${output}" PARENT_SCOPE)
endfunction()
