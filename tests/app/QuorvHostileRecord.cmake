# cmake -DQUORV=<quorv> -DSAMPLE_DIR=<data folder of a won level 1> -DWORK_DIR=<scratch> -DCASE=<damage>
#       -P QuorvHostileRecord.cmake
# With CASE "sample", plays level 1 to victory into SAMPLE_DIR. Otherwise
# copies that data folder, damages the player's record (or another file of
# the data folder) as CASE says and plays one level on it: the run must play
# the level and end cleanly, with no sanitizer report, and where asked the
# damaged bytes must still be on disk (in place or set aside beside it).
# A CASE ending in "_OldBuild" plants the damaged record as the old build
# left it, "local.voconfig" alone in a fresh folder: the first start moves
# it to the social SDK's new guest, and it meets the same case there.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
set(args --autoplay 1 --fast --seed 2)
set(old_build FALSE)
if(CASE MATCHES "^(.*)_OldBuild$")
  set(CASE "${CMAKE_MATCH_1}")
  set(old_build TRUE)
endif()
if(CASE STREQUAL "sample")
  file(REMOVE_RECURSE "${SAMPLE_DIR}")
  execute_process(COMMAND "${QUORV}" ${args} --level-frames 6000 --data-dir "${SAMPLE_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 200)
  if(NOT result EQUAL 0 OR NOT output MATCHES "1 levels won")
    message(FATAL_ERROR "the sample run failed (${result}):\n${errors}\n${output}")
  endif()
  return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SAMPLE_DIR}/" DESTINATION "${WORK_DIR}/data")
set(folder "${WORK_DIR}/data/persistent/PlayerData")
# The record of the social SDK's guest, the player of every start on the folder.
quorv_player_record(record "${WORK_DIR}/data")
get_filename_component(player "${record}" NAME_WE)
if(old_build)
  # The guest is made at the run's start: any guest id.
  set(player "[0-9a-f-]+")
endif()
# The writer puts a byte-order mark first; the JSON edits work on what follows.
quorv_read_record(text bom "${record}")

# Sets the member KEY of the record's top object to the JSON text VALUE.
function(set_member key value)
  string(JSON body ERROR_VARIABLE error SET "${text}" ${key} "${value}")
  if(error)
    message(FATAL_ERROR "${CASE}: could not set ${key}: ${error}")
  endif()
  set(text "${body}" PARENT_SCOPE)
endfunction()

# Each case leaves what the game must cope with in `text`. By default the
# run must play the level; `expect` "no level" means the record allows none
# (the run then stops at its frame bound without a shot), and `unreadable`
# runs the game on a record it may not read. keep_bytes says that the
# damaged bytes must survive the run unchanged.
set(expect "level")
set(expect_output "")
set(keep_bytes FALSE)
set(unreadable FALSE)
set(aside_links FALSE)
set(aside_pipe FALSE)
if(CASE STREQUAL "AttemptsAtMost")
  # The attempts at the level in play, at the largest 32-bit number.
  set_member(PuzzleAttempts 2147483647)
elseif(CASE STREQUAL "GoldPartsPastTheLimit")
  # Gold's parts add up past the 32-bit limit: the total reads as the limit,
  # credits stay there and spends come off it, never wrapping to nothing.
  set_member(Gold "{\"Seed\": 1000, \"Bank\": 2147483000, \"Offset\": 0}")
  set(expect_output ", 2147[0-9][0-9][0-9][0-9][0-9][0-9] gold,")
elseif(CASE STREQUAL "PuzzlesAtMost")
  # Every level completed up to the largest number: the map shows the next
  # one's number and there is none to play from the play button (the running
  # event's start dialog may still lead into the puzzle entry's no-level
  # fallback): the map is reached, nothing faults.
  set_member(PuzzlesCompleted 2147483647)
  set(expect "map")
elseif(CASE STREQUAL "MapIndexPastTheEnd")
  # The map screens of a config with more of them than the shipped one.
  set_member(MapScreenIndex 99999)
  set_member(LoadedMapIndex 99999)
  set(expect_output "no map screen at index=99999 [^\n]*showing index=0")
elseif(CASE STREQUAL "MapIndexNegative")
  set_member(MapScreenIndex -1)
  set_member(LoadedMapIndex -7)
  set(expect_output "no map screen at index=-7 [^\n]*showing index=0")
elseif(CASE STREQUAL "ManyStaleEvents")
  # Twenty thousand states of events the config no longer holds: each is
  # removed at the map, in time linear in their number (a bound of a minute,
  # where removing each one rebuilt the lookup of all others).
  string(JSON states GET "${text}" EventState)
  set(stale "")
  foreach(index RANGE 19999)
    string(APPEND stale "\"Stale${index}\": {\"Status\": 1}, ")
  endforeach()
  string(REGEX REPLACE "^{" "{${stale}" states "${states}")
  set_member(EventState "${states}")
  set(run_timeout 60)
  set(expect_output "Event Stale19999 is no longer configured")
elseif(CASE STREQUAL "LivesNegative")
  # Fewer than no lives, the next one still to come: no level may start.
  set_member(Lives -5)
  set_member(TimeOfNextLife "\"9999-12-31T23:59:59.9999999Z\"")
  set(expect "no level")
elseif(CASE STREQUAL "NoLivesNoGold")
  # No life, none to come and no gold for a refill at the play tap: the map's
  # lives dialog opens (its refill cannot be paid) and no level starts.
  set_member(Lives 0)
  set_member(TimeOfNextLife "\"9999-12-31T23:59:59.9999999Z\"")
  set_member(Gold "{\"Seed\": 0, \"Bank\": 0, \"Offset\": 0}")
  set(expect "no level")
  set(expect_output "push Lives Dialog \\(from Main Map\\)")
elseif(CASE STREQUAL "LastLifeLost")
  # The last life lost with no gold for a continue: back on the map the lives
  # dialog opens as the map comes in, not at a play tap, and no further level
  # starts. At 120 frames a second the player's first tap falls in the map's
  # coming in, so a dialog that only a tap opens comes a frame after a later one.
  set(args --autoplay 2 --fast --seed 1 --fps 120)
  set_member(Lives 1)
  set_member(TimeOfNextLife "\"9999-12-31T23:59:59.9999999Z\"")
  set_member(Gold "{\"Seed\": 0, \"Bank\": 0, \"Offset\": 0}")
  set(expect "one level")
  set(lives_dialog_first TRUE)
elseif(CASE STREQUAL "EveryLevelCompleted")
  # Every shipped level won: the play tap opens the coming-soon dialog, with
  # no way into a level.
  set_member(PuzzlesCompleted 5)
  set(expect "map")
  set(expect_output "push Welcome Dialog \\(from Main Map\\)")
elseif(CASE STREQUAL "DailyBonusReported")
  # A bonus the server reported, kept in the record, past the bonus' first
  # level: the map opens its dialog, day 0's gold is granted once and the
  # claim is saved, so the next start has none to claim.
  set_member(PuzzlesCompleted 5)
  set_member(DailyBonusAvailableFromServer true)
  set_member(UnclaimedBonusDaysFromServer "[0]")
  set(expect "map")
  set(expect_output "push Daily Bonus Dialog \\(from Main Map\\)")
  set(bonus_gold 50)
elseif(CASE STREQUAL "ContainersNull")
  # Every container of the record nulled: the game adds to them as it plays.
  string(JSON count LENGTH "${text}")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON key MEMBER "${text}" ${index})
    string(JSON kind TYPE "${text}" ${key})
    if((kind STREQUAL "OBJECT" OR kind STREQUAL "ARRAY") AND NOT key STREQUAL "_sync")
      list(APPEND containers ${key})
    endif()
  endforeach()
  foreach(key ${containers})
    set_member(${key} null)
  endforeach()
  set(expect_output "holds null for ${player}.EventState; its default is used")
elseif(CASE STREQUAL "DownloadedGameConfigBroken")
  # A downloaded layer of the game config cut short: named, and the game
  # plays on the packaged values.
  set(damaged_file "${WORK_DIR}/data/persistent/Config/PelloraConfig.voconfig")
  set(damaged_text "{\"MaxLives\": 5, \"Map")
  set(expect_output "Content file [^\n]*persistent/Config/PelloraConfig.voconfig is invalid")
  set(keep_bytes TRUE)
elseif(CASE STREQUAL "DownloadedGameConfigWithoutMapScreens")
  # A downloaded layer whose map-screen list is no list empties it: with no
  # map to go to the run stops, named, rather than waiting on the title.
  set(damaged_file "${WORK_DIR}/data/persistent/Config/PelloraConfig.voconfig")
  set(damaged_text "{\"MapScreens\": 5}")
  set(expect "screen")
  set(expect_output "the game cannot go on: a screen cannot be shown; the game config lists no map screen")
  set(keep_bytes TRUE)
elseif(CASE STREQUAL "LastPlayerOutsideTheFolder")
  # Preferences naming a last player whose record would lie outside the
  # record folder: the social SDK's guest plays, and nothing is written there.
  set(damaged_file "${WORK_DIR}/data/persistent/Preferences.txt")
  set(damaged_text "s\tLastPlayerId\t../../outside\ni\tLastPlayerAuth\t1\n")
  set(expect_output "VoPlayerManager : Loading player : ${player}\n")
  set(never_written "${WORK_DIR}/data/outside.voconfig")
elseif(CASE STREQUAL "LastPlayerIdTooLong")
  # A last player whose record's name would pass the file system's limit:
  # no save of it could ever be written; the social SDK's guest plays.
  string(REPEAT "a" 5000 id)
  set(damaged_file "${WORK_DIR}/data/persistent/Preferences.txt")
  set(damaged_text "s\tLastPlayerId\t${id}\ni\tLastPlayerAuth\t1\n")
  set(expect_output "VoPlayerManager : Loading player : ${player}\n")
elseif(CASE STREQUAL "RecordIsAFolder")
  # A folder where the record should be: set aside whole, and the level
  # played is saved in a record of its own.
  set(replace_with "directory")
  set(expect_output "save file for player=${player} is not a file; it is kept aside")
elseif(CASE STREQUAL "RecordIsAPipe")
  # A pipe would block the read for ever.
  set(replace_with "pipe")
  set(expect_output "save file for player=${player} is not a file; it is kept aside")
elseif(CASE STREQUAL "PreferencesAreAPipe")
  set(replace_with "pipe")
  set(damaged_file "${WORK_DIR}/data/persistent/Preferences.txt")
  set(expect_output "Preferences at [^\n]*Preferences.txt are not a file; they are moved aside")
elseif(CASE STREQUAL "FileSizeLimit")
  # Every write stops short at the file-size limit, as on a full disk: each
  # save fails and says so, the record on disk stays as it was, and the run
  # ends cleanly, saying the record is not saved.
  set(size_limit 2000)
  set(keep_bytes TRUE)
  set(expect_result 6)
  set(expect_output "Could not write file")
elseif(CASE STREQUAL "FolderReadOnly")
  # The record's folder may be read but not written: the game plays on the
  # record, every save fails, and the run ends saying the record is not saved.
  set(read_only TRUE)
  set(keep_bytes TRUE)
  set(expect_result 6)
  set(expect_output "the player's record could not be saved in [^\n]*${player}.voconfig")
elseif(CASE STREQUAL "FolderUnsearchable")
  # The record's folder may not even be looked into: the record there is not
  # seen, which is said with the reason; the game plays on a fresh record,
  # every save fails, and the record on disk stays as it was.
  set(unsearchable TRUE)
  set(keep_bytes TRUE)
  set(expect_result 6)
  set(expect_output "save file for player=${player} cannot be looked up \\(Permission denied\\)")
elseif(CASE STREQUAL "Unreadable")
  # A record the player may not read: it is set aside, the game starts anew.
  set(unreadable TRUE)
  set(keep_bytes TRUE)
  set(expect_output "save file for player=${player} could not be read")
elseif(CASE STREQUAL "AsideNamesAreLinks")
  # A record that does not parse, with links where its copy would go: one in
  # a loop, one that leads nowhere. Both names are taken, so the copy takes
  # the next, the links stay as they were, and the game starts anew.
  set(damaged_text "{\"Gold\": ")
  set(aside_links TRUE)
  set(keep_bytes TRUE)
  set(expect_output "unreadable save file for player=${player} kept aside at path=[^\n]*${player}\\.voconfig\\.corrupt\\.2")
elseif(CASE STREQUAL "AsideNameIsAPipe")
  # A record that decodes in part, with a pipe where its copy would go: the
  # pipe is not read (that would block for ever), the copy takes the next name.
  set_member(Lives "\"five\"")
  set(aside_pipe TRUE)
  set(keep_bytes TRUE)
  set(expect_output "save file for player=${player} did not decode whole [^\n]*a copy is kept at path=[^\n]*${player}\\.voconfig\\.corrupt\\.1")
elseif(CASE STREQUAL "PreferencesUnreadable")
  # Preferences the player may not read: moved aside whole, not replaced by
  # a store of only what this run sets (a new install id, no last player).
  set(damaged_file "${WORK_DIR}/data/persistent/Preferences.txt")
  set(unreadable TRUE)
  set(keep_bytes TRUE)
  set(expect_output "Preferences at [^\n]*Preferences.txt could not be read \\(Permission denied\\); they are moved aside")
elseif(CASE STREQUAL "PreferencesReadFails")
  # Preferences that open but whose read fails (a bad disk, here a link to a
  # file every read of which fails): moved aside, not replaced by this run's.
  set(replace_with "failing read")
  set(damaged_file "${WORK_DIR}/data/persistent/Preferences.txt")
  set(expect_output "Preferences at [^\n]*Preferences.txt could not be read \\(Input/output error\\); they are moved aside")
elseif(CASE STREQUAL "TestLayerReadFails")
  # The record's local test layer is there but its read fails: the record
  # goes on without it, as without one that does not parse.
  set(test_layer_link "${WORK_DIR}/data/cache/PlayerDataTest/${player}.voconfig")
  set(expect_output "Player Data: test file for player=${player} not loaded: path=[^\n]*; error=Could not load file at path: [^\n]*\\(Input/output error\\)")
elseif(CASE STREQUAL "GuestFileUnreadable")
  # The social SDK's guest in a file the player may not read: said why.
  set(damaged_file "${WORK_DIR}/data/persistent/SocialSdkGuest.txt")
  set(unreadable TRUE)
  set(keep_bytes TRUE)
  set(expect_output "the social SDK's guest file could not be read \\(Permission denied\\)")
elseif(CASE STREQUAL "StoreFileUnreadable")
  # The store's open purchases in a file the player may not read: said why.
  set(damaged_file "${WORK_DIR}/data/persistent/NativeStore.txt")
  set(damaged_text "com.quorvalen.quorv.gold_small\n")
  set(unreadable TRUE)
  set(keep_bytes TRUE)
  set(expect_output "the store's file could not be read \\(Permission denied\\)")
elseif(CASE STREQUAL "GuestFileWithByteOrderMark")
  # The social SDK's guest saved by an editor that puts a byte-order mark
  # first: still the same guest, who plays on the record.
  set(damaged_file "${WORK_DIR}/data/persistent/SocialSdkGuest.txt")
  file(READ "${damaged_file}" guest_text)
  set(damaged_text "${bom}${guest_text}")
  set(expect_output "VoPlayerManager : Loading player : ${player}\n")
elseif(CASE STREQUAL "StoreFileWithByteOrderMark")
  # An open purchase in a store's file with a byte-order mark first: still
  # open, so the game grants it.
  set(damaged_file "${WORK_DIR}/data/persistent/NativeStore.txt")
  set(damaged_text "${bom}com.quorvalen.quorv.gold_small\n")
  set(expect_output "AddConsumables\\(\\) KoPurchase: Status: Success \\(Success\\) of gold_small")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
if(NOT DEFINED damaged_file)
  set(damaged_file "${record}")
endif()
if(DEFINED replace_with)
  # Something other than a file in its place; it holds no bytes to compare.
  file(REMOVE "${damaged_file}")
  if(replace_with STREQUAL "directory")
    file(WRITE "${damaged_file}/inside/kept" "what the folder held")
  elseif(replace_with STREQUAL "failing read")
    # A plain file to the reader, whose first read fails with an I/O error.
    file(CREATE_LINK /proc/self/mem "${damaged_file}" SYMBOLIC)
  else()
    execute_process(COMMAND mkfifo "${damaged_file}" RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "${CASE}: could not make a pipe")
    endif()
  endif()
  set(damaged "")
elseif(DEFINED damaged_text)
  file(WRITE "${damaged_file}" "${damaged_text}")
  file(SHA256 "${damaged_file}" damaged)
else()
  file(WRITE "${record}" "${bom}${text}")
  file(SHA256 "${damaged_file}" damaged)
endif()

if(aside_pipe)
  execute_process(COMMAND mkfifo "${damaged_file}.corrupt" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "${CASE}: could not make a pipe")
  endif()
endif()
if(aside_links)
  file(CREATE_LINK "${player}.voconfig.corrupt" "${damaged_file}.corrupt" SYMBOLIC)
  file(CREATE_LINK "nowhere" "${damaged_file}.corrupt.1" SYMBOLIC)
endif()

if(old_build)
  file(REMOVE "${WORK_DIR}/data/persistent/SocialSdkGuest.txt" "${WORK_DIR}/data/persistent/Preferences.txt")
  file(RENAME "${record}" "${folder}/local.voconfig")
endif()

if(DEFINED test_layer_link)
  get_filename_component(test_layer_folder "${test_layer_link}" DIRECTORY)
  file(MAKE_DIRECTORY "${test_layer_folder}")
  file(CREATE_LINK /proc/self/mem "${test_layer_link}" SYMBOLIC)
endif()

set(run "${QUORV}")
if(read_only)
  execute_process(COMMAND chmod a-w "${folder}")
endif()
if(unsearchable)
  execute_process(COMMAND chmod 000 "${folder}")
endif()
if(unreadable OR read_only OR unsearchable)
  if(unreadable)
    execute_process(COMMAND chmod 000 "${damaged_file}")
  endif()
  quorv_run_as_nobody(run "${WORK_DIR}/data" "${QUORV}" "${CASE}")
endif()
if(expect STREQUAL "no level" OR expect STREQUAL "map")
  list(APPEND args --level-frames 600)
else()
  list(APPEND args --level-frames 6000)
endif()
if(DEFINED size_limit)
  find_program(PRLIMIT prlimit REQUIRED)
  set(run "${PRLIMIT}" --fsize=${size_limit} ${run})
endif()
if(NOT DEFINED run_timeout)
  set(run_timeout 200)
endif()
execute_process(COMMAND ${run} ${args} --data-dir "${WORK_DIR}/data"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT ${run_timeout})
if(errors MATCHES "runtime error|Sanitizer|terminate called")
  message(FATAL_ERROR "${CASE}: the run reported a fault:\n${errors}")
endif()
if(old_build)
  # Moved to the new guest's record, which the checks below look at.
  if(NOT output MATCHES "Promoting user data from local to ")
    message(FATAL_ERROR "${CASE}: the old build's record was not moved to the guest:\n${output}")
  endif()
  quorv_player_record(record "${WORK_DIR}/data" "${output}")
  if(damaged_file STREQUAL "${folder}/local.voconfig" OR damaged_file MATCHES "/PlayerData/[^/]*\\.voconfig$")
    set(damaged_file "${record}")
  endif()
endif()
if(expect STREQUAL "map")
  if(NOT (result EQUAL 0 OR result EQUAL 4) OR NOT output MATCHES "start Main Map")
    message(FATAL_ERROR "${CASE}: the map was not reached (${result}):\n${errors}\n${output}")
  endif()
elseif(expect STREQUAL "screen")
  if(NOT result EQUAL 5 OR output MATCHES "player shoots")
    message(FATAL_ERROR "${CASE}: the run did not stop on a screen that cannot be shown (${result}):\n${errors}\n${output}")
  endif()
elseif(expect STREQUAL "one level")
  if(NOT result EQUAL 4 OR NOT output MATCHES "player shoots" OR NOT errors MATCHES "level 2 not (started|finished) within")
    message(FATAL_ERROR "${CASE}: not one level and then none (${result}):\n${errors}\n${output}")
  endif()
elseif(expect STREQUAL "no level")
  if(NOT result EQUAL 4 OR output MATCHES "player shoots" OR NOT output MATCHES "start Main Map")
    message(FATAL_ERROR "${CASE}: a level was played, or the map not reached (${result}):\n${errors}\n${output}")
  endif()
else()
  if(NOT DEFINED expect_result)
    set(expect_result 0)
  endif()
  if(NOT result EQUAL expect_result)
    message(FATAL_ERROR "${CASE}: quorv exited with ${result}, not ${expect_result}\n${errors}\n${output}")
  endif()
  if(NOT output MATCHES "1 levels played")
    message(FATAL_ERROR "${CASE}: the level was not played:\n${output}")
  endif()
endif()

# The engine stand-in's own lines go to standard error.
if(expect_output AND NOT "${output}${errors}" MATCHES "${expect_output}")
  message(FATAL_ERROR "${CASE}: the run does not say ${expect_output}:\n${output}")
endif()

if(DEFINED never_written AND EXISTS "${never_written}")
  message(FATAL_ERROR "${CASE}: a record was written outside the record folder: ${never_written}")
endif()

if(lives_dialog_first)
  string(REGEX MATCH "quorv: frame ([0-9]+): push Lives Dialog \\(from Main Map\\)" pushed "${output}")
  if(NOT pushed)
    message(FATAL_ERROR "${CASE}: no lives dialog on the map:\n${output}")
  endif()
  set(dialog_frame ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "quorv: frame [0-9]+: player taps play for level 2" taps "${output}")
  foreach(tap ${taps})
    string(REGEX MATCH "[0-9]+" tap_frame "${tap}")
    math(EXPR after_tap "${dialog_frame} - ${tap_frame}")
    if(after_tap EQUAL 1)
      message(FATAL_ERROR "${CASE}: the lives dialog came only with a play tap (frame ${tap_frame}):\n${output}")
    endif()
  endforeach()
endif()

if(DEFINED bonus_gold)
  string(JSON gold_seed GET "${text}" Gold Seed)
  string(JSON gold_bank GET "${text}" Gold Bank)
  string(JSON gold_offset GET "${text}" Gold Offset)
  math(EXPR gold_after "${gold_seed} + ${gold_bank} + ${gold_offset} + ${bonus_gold}")
  if(NOT output MATCHES ", ${gold_after} gold,")
    message(FATAL_ERROR "${CASE}: the bonus did not bring the gold to ${gold_after}:\n${output}")
  endif()
  quorv_read_record(saved mark "${record}")
  string(JSON available GET "${saved}" DailyBonusAvailableFromServer)
  string(JSON unclaimed LENGTH "${saved}" UnclaimedBonusDaysFromServer)
  if(available OR NOT unclaimed EQUAL 0)
    message(FATAL_ERROR "${CASE}: the claimed bonus is still in the record:\n${saved}")
  endif()
endif()

if(DEFINED replace_with)
  # What stood in the file's place is aside whole, and the file is a file again.
  if(replace_with STREQUAL "directory" AND NOT EXISTS "${damaged_file}.corrupt/inside/kept")
    message(FATAL_ERROR "${CASE}: the folder was not kept aside")
  endif()
  if(replace_with STREQUAL "failing read" AND NOT IS_SYMLINK "${damaged_file}.corrupt")
    message(FATAL_ERROR "${CASE}: the link was not kept aside")
  endif()
  if(IS_SYMLINK "${damaged_file}")
    message(FATAL_ERROR "${CASE}: the link is still in the file's place")
  endif()
  if(IS_DIRECTORY "${damaged_file}" OR NOT EXISTS "${damaged_file}")
    message(FATAL_ERROR "${CASE}: nothing was saved in the file's place")
  endif()
  execute_process(COMMAND test -p "${damaged_file}" RESULT_VARIABLE still_pipe)
  if(still_pipe EQUAL 0)
    message(FATAL_ERROR "${CASE}: the pipe is still in the file's place")
  endif()
  return()
endif()

if(aside_pipe)
  execute_process(COMMAND test -p "${damaged_file}.corrupt" RESULT_VARIABLE still_pipe)
  if(NOT still_pipe EQUAL 0)
    message(FATAL_ERROR "${CASE}: the pipe was not left as it was")
  endif()
  file(REMOVE "${damaged_file}.corrupt")
endif()
if(aside_links)
  foreach(link "${damaged_file}.corrupt" "${damaged_file}.corrupt.1")
    if(NOT IS_SYMLINK "${link}")
      message(FATAL_ERROR "${CASE}: the link ${link} was not left as it was")
    endif()
    file(REMOVE "${link}")
  endforeach()
endif()

# Damaged bytes are kept: in place, or set aside beside the file.
set(kept FALSE)
file(GLOB copies "${damaged_file}" "${damaged_file}.corrupt*")
foreach(copy ${copies})
  file(SHA256 "${copy}" sum)
  if(sum STREQUAL damaged)
    set(kept TRUE)
  endif()
endforeach()
if(keep_bytes AND NOT kept)
  message(FATAL_ERROR "${CASE}: the damaged record is gone; the folder holds: ${copies}")
endif()
