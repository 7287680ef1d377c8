# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<shipped content> -DCASE=<damage>
#       -P QuorvHostileContent.cmake
# Starts the host on a copy of the shipped content damaged as CASE says, or
# holding a setting at an edge its checks accept: the run ends with the exit
# code and the message the case expects, never with a sanitizer report, and
# never runs on without end.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvRecord.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/QuorvLevelWithoutGoal.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CONTENT_DIR}/" DESTINATION "${WORK_DIR}/content")
set(config "${WORK_DIR}/content/Config")
set(level_frames 6000)
set(seed 2)
set(autoplay 1)
set(expected_error "")
set(expected_output "")
set(unexpected_output "")
set(expected_record "")
# Cuts the content file PATH to its first half.
function(cut_short path)
  file(READ "${path}" text)
  string(LENGTH "${text}" length)
  math(EXPR half "${length} / 2")
  string(SUBSTRING "${text}" 0 ${half} text)
  file(WRITE "${path}" "${text}")
endfunction()
# Points the reference KEY of the content file PATH, now naming GUID, at TARGET.
function(point_reference path key guid target)
  file(READ "${path}" text)
  string(REPLACE "\"${key}\": \"${guid}\"" "\"${key}\": \"${target}\"" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "${path} holds no ${key} naming ${guid}")
  endif()
  file(WRITE "${path}" "${changed}")
endfunction()
# Gives the entry GUID of the asset lookup table the lookup path PATH (JSON text).
function(point_lookup_path guid path)
  set(table "${WORK_DIR}/content/BuildArtifacts/AssetLookupTable.voconfig")
  file(READ "${table}" text)
  string(REGEX MATCH "\"${guid}\": \"[^\"]*\"" entry "${text}")
  if(NOT entry)
    message(FATAL_ERROR "the asset lookup table holds no entry ${guid}")
  endif()
  string(REPLACE "${entry}" "\"${guid}\": \"${path}\"" text "${text}")
  file(WRITE "${table}" "${text}")
endfunction()
# Sets the main game config's member KEY to the JSON text VALUE.
function(set_game_config key value)
  # Past the byte-order mark, which the JSON reader of CMake does not take.
  set(path "${config}/PelloraConfig.voconfig")
  file(READ "${path}" mark LIMIT 3 HEX)
  set(offset 0)
  if(mark STREQUAL "efbbbf")
    set(offset 3)
  endif()
  file(READ "${path}" text OFFSET ${offset})
  string(JSON text SET "${text}" "${key}" "${value}")
  file(WRITE "${path}" "${text}")
endfunction()
if(CASE STREQUAL "GameConfigEmpty")
  # The main game config emptied (a byte-order mark and nothing else): the
  # game has no screens to show, so it stops at once and says why.
  execute_process(COMMAND printf "\\357\\273\\277" OUTPUT_FILE "${config}/PelloraConfig.voconfig")
  file(READ "${config}/PelloraConfig.voconfig" written HEX)
  if(NOT written STREQUAL "efbbbf")
    message(FATAL_ERROR "could not write a byte-order mark alone")
  endif()
  set(expected_result 3)
  set(expected_error "game config [^\n]*PelloraConfig.voconfig: the file is empty")
elseif(CASE STREQUAL "SplashScreenTruncated")
  # The first screen cannot be shown: the run stops at once and names it.
  cut_short("${config}/Screens/Splash.voconfig")
  set(expected_result 5)
  set(expected_error "a screen cannot be shown; Config/Screens/Splash.voconfig: Splash: Error parsing json")
elseif(CASE STREQUAL "ScreensReferenceNull")
  # The game config's screens reference cleared by a JSON null: no splash can
  # be shown, so the run stops at once and says why.
  set_game_config(GameScreens "null")
  set(expected_result 5)
  set(expected_error "a screen cannot be shown; the game config names no screens file")
elseif(CASE STREQUAL "MapSceneUnknown")
  # The map screen names a scene the content does not hold.
  file(WRITE "${config}/Screens/Map1.voconfig" "{\"Scenes\": [\"0123456789abcdef0123456789abcdef\"]}")
  set(expected_result 5)
  set(expected_error "a screen cannot be shown; Config/Screens/Map1.voconfig: scene 0 cannot be loaded")
elseif(CASE STREQUAL "SplashOutlastsTheBound")
  # Content as shipped, but a bound shorter than the splash: the wait for
  # the first play tap runs out as a level would, so a stalled splash or map
  # never runs on without end.
  set(level_frames 30)
  set(expected_result 4)
  set(expected_error "level 1 not started within 30 frames; stopped in state Splash Screen")
elseif(CASE STREQUAL "LevelTruncated")
  # The next level's file does not load: its defaults are no level, so the
  # start dialog refuses to play it, and nothing is won.
  cut_short("${config}/Puzzles/Level1.voconfig")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "level 1 cannot be played; Config/Puzzles/Level1.voconfig: Level1: Error parsing json")
  set(unexpected_output "start Start Puzzle|player shoots|1 levels won")
elseif(CASE STREQUAL "LevelMissing")
  # The next level's file is not shipped: the start-up check names it, the
  # start dialog refuses to play it, no life is taken and nothing is won.
  file(REMOVE "${config}/Puzzles/Level1.voconfig")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "Content file Config/Puzzles/Level1.voconfig is invalid: the file is missing.*level 1 cannot be played; Config/Puzzles/Level1.voconfig: the file is missing.*0 levels won, 0 moves, 1000 gold, 0 stars")
  set(unexpected_output "start Start Puzzle|player shoots|1 levels won")
  set(expected_record "\"Lives\": *5[,}]")
elseif(CASE STREQUAL "LevelUnreadable")
  # The next level's file is there but its read fails (a bad disk, here a
  # link to a file every read of which fails): as a file that does not parse,
  # the check names the reason and the level is not played, nor won.
  file(REMOVE "${config}/Puzzles/Level1.voconfig")
  file(CREATE_LINK /proc/self/mem "${config}/Puzzles/Level1.voconfig" SYMBOLIC)
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(reason "Could not load file at path: Config/Puzzles/Level1.voconfig \\(Input/output error\\)")
  set(expected_output "Content file Config/Puzzles/Level1.voconfig is invalid: Level1: ${reason}.*level 1 cannot be played; Config/Puzzles/Level1.voconfig: Level1: ${reason}.*0 levels won, 0 moves, 1000 gold, 0 stars")
  set(unexpected_output "start Start Puzzle|player shoots|1 levels won")
  set(expected_record "\"Lives\": *5[,}]")
elseif(CASE STREQUAL "LevelWithoutGoal")
  # The next level's first goal is lost to a misspelt member, so the level
  # would be won at its start: the start dialog refuses to play it, no life
  # is taken and nothing is won.
  quorv_write_level_without_goal("${config}/Puzzles/Level1.voconfig" "${config}/Puzzles/Level1.voconfig")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "level 1 cannot be played; Config/Puzzles/Level1.voconfig: the level has no goal.*0 levels won, 0 moves, 1000 gold, 0 stars")
  set(unexpected_output "start Start Puzzle|player shoots|1 levels won")
  set(expected_record "\"Lives\": *5[,}]")
elseif(CASE STREQUAL "LevelWithoutShot")
  # The next level's start empties one column and takes the others off the
  # board: no shot could ever be made and the spins would go on for ever, so
  # the start dialog refuses to play it, no life is taken and nothing is won.
  quorv_write_level_without_shot("${config}/Puzzles/Level1.voconfig" "${config}/Puzzles/Level1.voconfig")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "level 1 cannot be played; Config/Puzzles/Level1.voconfig: no square of the board can make a match.*0 levels won, 0 moves, 1000 gold, 0 stars")
  set(unexpected_output "start Start Puzzle|player shoots|player spins|1 levels won")
  set(expected_record "\"Lives\": *5[,}]")
elseif(CASE STREQUAL "LoadingScreenTruncated")
  # A loading screen is optional: left out, and the level is played.
  cut_short("${config}/Screens/LoadingMapToPuzzle.voconfig")
  set(level_frames 12000)
  set(expected_result 0)
  set(expected_output "the loading screen cannot be shown and is left out; Config/Screens/LoadingMapToPuzzle")
elseif(CASE STREQUAL "LoadingSceneIsAScreen")
  # The loading screen lists its own screen file as its scene: a file of
  # another type is no scene, so the screen is left out as one that does not
  # load, and the level is played.
  file(READ "${config}/Screens/LoadingMapToPuzzle.voconfig" text)
  string(REPLACE "e7a40000000000000000000000000013" "e7a40000000000000000000000000012" text "${text}")
  file(WRITE "${config}/Screens/LoadingMapToPuzzle.voconfig" "${text}")
  set(level_frames 12000)
  set(expected_result 0)
  set(expected_output "the loading screen cannot be shown and is left out; Config/Screens/LoadingMapToPuzzle.voconfig: scene 0 cannot be loaded: Unexpected type for asset with GUID=e7a40000000000000000000000000012.*1 levels won")
elseif(CASE STREQUAL "MapSceneIsAScreen")
  # The same on the map screen, which cannot be left out.
  file(WRITE "${config}/Screens/Map1.voconfig" "{\"Scenes\": [\"e7a4000000000000000000000000001b\"]}")
  set(expected_result 5)
  set(expected_error "a screen cannot be shown; Config/Screens/Map1.voconfig: scene 0 cannot be loaded: Unexpected type for asset")
elseif(CASE STREQUAL "DialogSceneIsAConfig")
  # The start-puzzle dialog's scene is the dialogs file itself: the check
  # names the file, the dialog does not open, and no level is played or won.
  file(READ "${config}/DialogScenes.voconfig" text)
  string(REPLACE "\"StartPuzzleDialog\": \"e7a40000000000000000000000000020\""
         "\"StartPuzzleDialog\": \"e7a4000000000000000000000000001d\"" text "${text}")
  file(WRITE "${config}/DialogScenes.voconfig" "${text}")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "Content file Config/DialogScenes.voconfig is invalid")
  set(unexpected_output "start Start Puzzle|player shoots|1 levels won")
elseif(CASE STREQUAL "PatternLayerAtTheLimit")
  # A pattern places its pieces at a layer far below the board's: the number
  # is taken at its limit, and the board's views still draw the level, which
  # is played to its end.
  file(READ "${config}/Puzzles/Level1.voconfig" text)
  string(FIND "${text}" "\"B\": [{\"Z\": 0," at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the shipped level 1 has no pattern symbol B at layer 0")
  endif()
  string(REPLACE "\"B\": [{\"Z\": 0," "\"B\": [{\"Z\": -1e400," text "${text}")
  file(WRITE "${config}/Puzzles/Level1.voconfig" "${text}")
  set(level_frames 12000)
  set(expected_result 0)
  set(expected_output "player sees level 1 board.*\\(1 levels played\\)")
elseif(CASE STREQUAL "ViewTemplateIsAClip")
  # Every view-table rule names the puzzle music's main track as its template:
  # a clip, already loaded by the music, is no template, so the pieces go
  # without views and the level is still played to its end.
  file(READ "${config}/PelloraConfig.voconfig" text)
  string(REGEX REPLACE "\"Template\": \"[0-9a-f]+\"" "\"Template\": \"e7a4000000000000000000000000006d\""
         text "${text}")
  file(WRITE "${config}/PelloraConfig.voconfig" "${text}")
  set(level_frames 12000)
  set(expected_result 0)
  set(expected_output "Unexpected type for asset with GUID=e7a4000000000000000000000000006d.*\\(1 levels played\\)")
elseif(CASE STREQUAL "RollupSceneIsAConfig")
  # The roll-up's scene is the dialogs file itself (seed 2 wins level 1): the
  # win goes on as without a roll-up, and its gold and star are credited; with
  # no close button the scripted player then waits there.
  file(READ "${config}/DialogScenes.voconfig" text)
  string(REPLACE "\"PuzzleRollup\": \"e7a4000000000000000000000000001e\""
         "\"PuzzleRollup\": \"e7a4000000000000000000000000001d\"" text "${text}")
  file(WRITE "${config}/DialogScenes.voconfig" "${text}")
  set(level_frames 3000)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 3000 frames")
  set(expected_output "The game config names no roll-up scene \\(PuzzleRollup\\).*start KoStateAwardingGold")
  set(expected_record "\"Stars\":{[^}]*\"Offset\":1,.*\"PuzzlesCompleted\":1,")
elseif(CASE STREQUAL "GameScreensAreTheGameConfig")
  # The screens table is the game config itself, loaded as the main config:
  # read as no screens, so the game stays on its first state until the bound.
  point_reference("${config}/PelloraConfig.voconfig" GameScreens e7a4000000000000000000000000001a
                  e7a40000000000000000000000000001)
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not started within 600 frames")
  set(expected_output "Expected=KoScreens; Found=KoGameConfig")
elseif(CASE STREQUAL "DialogScenesAreTheGameConfig")
  # The dialogs file is the game config itself: read as no dialogs, so the
  # start dialog does not open and nothing is played.
  point_reference("${config}/PelloraConfig.voconfig" DialogScenes e7a4000000000000000000000000001d
                  e7a40000000000000000000000000001)
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "Expected=KoDialogScenes; Found=KoGameConfig")
  set(unexpected_output "start Start Puzzle|player shoots|1 levels won")
elseif(CASE STREQUAL "TodoDialogIsTheDialogsFile")
  # The to-do list's scene is the dialogs file (seed 2 wins level 1, which
  # opens the list): the list does not open and the next level is played.
  point_reference("${config}/DialogScenes.voconfig" TodoDialog e7a40000000000000000000000000024
                  e7a4000000000000000000000000001d)
  set(autoplay 2)
  set(expected_result 0)
  set(expected_output "The game config names no scene for the dialog TodoDialog.*\\(2 levels played\\), 1 levels won")
elseif(CASE STREQUAL "RelicListNamesItsOwnFile")
  # The collection's one relic is the collection's own file: it is left out
  # and the map is set up and played from.
  file(READ "${config}/CollectableRelics.voconfig" text)
  string(REPLACE "\"e7a4000000000000000000000000004f\"" "\"e7a40000000000000000000000000051\"" text "${text}")
  file(WRITE "${config}/CollectableRelics.voconfig" "${text}")
  set(expected_result 0)
  set(expected_output "\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "StarCostOverridesAreTheGameConfig")
  # The star costs file is the game config itself: the authored costs stand.
  point_reference("${config}/PelloraConfig.voconfig" StarCostOverrides e7a40000000000000000000000000066
                  e7a40000000000000000000000000001)
  set(expected_result 0)
  set(expected_output "\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "LockedContentIsTheGameConfig")
  # The locked-content file is the game config itself: no task is locked.
  point_reference("${config}/PelloraConfig.voconfig" LockedContent e7a40000000000000000000000000046
                  e7a40000000000000000000000000001)
  set(expected_result 0)
  set(expected_output "\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "PuzzleSceneIsAConfig")
  # The puzzle screen's scene is a config file (the languages): it is no
  # scene, so the switch to the puzzle stops with the map still up.
  file(WRITE "${config}/Screens/Puzzle.voconfig" "{\"Scenes\": [\"7a3c51e0d9b84f26a1c0e5b7d3f90a01\"]}")
  set(expected_result 5)
  set(expected_error "a screen cannot be shown; Config/Screens/Puzzle.voconfig: scene 0 cannot be loaded: File must be a engine scene")
elseif(CASE STREQUAL "StarCostOverridesAreTheSplashScene")
  # The star costs file names the splash's scene, which the check reads first
  # as a config file: the check names it, the splash is still shown, the
  # authored costs stand and the level is won.
  point_reference("${config}/PelloraConfig.voconfig" StarCostOverrides e7a40000000000000000000000000066
                  e7a40000000000000000000000000007)
  set(expected_result 0)
  set(expected_output "Content file Config/PelloraConfig.voconfig is invalid: [^\n]*\n[^\n]*e7a40000000000000000000000000007; reason=Asset must be inside StreamingAssets or Resources.*start Splash Screen.*\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "LockedContentIsTheMapScene")
  # The same with the locked-content file naming the map's scene: no task is
  # locked, and the map is shown and played from.
  point_reference("${config}/PelloraConfig.voconfig" LockedContent e7a40000000000000000000000000046
                  e7a4000000000000000000000000001c)
  set(expected_result 0)
  set(expected_output "start Main Map.*\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "LevelIsTheSplashScene")
  # A later level names the splash's scene: the first level is played and
  # won, and the map comes back.
  point_reference("${config}/PelloraConfig.voconfig" Level3 c41e8a2f7b3d4c96a05e1f2b8d7c3a13
                  e7a40000000000000000000000000007)
  set(expected_result 0)
  set(expected_output "LevelTable.e7a40000000000000000000000000007; reason=Asset must be inside StreamingAssets or Resources.*\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "LevelIsTheDialogsFile")
  # The next level names the dialogs file, which the map reads as that level
  # after the screen switch: the start dialog still opens and refuses the
  # level, and nothing is played.
  point_reference("${config}/PelloraConfig.voconfig" Level1 c41e8a2f7b3d4c96a05e1f2b8d7c3a11
                  e7a4000000000000000000000000001d)
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "level 1 cannot be played; Config/DialogScenes.voconfig: the level has no goal")
  set(unexpected_output "names no scene for the dialog|player shoots|1 levels won")
elseif(CASE STREQUAL "OutOfSpinsDialogIsEmpty")
  # The continue offer names no scene (seed 2 runs out of spins in level 2):
  # the offer is declined, the level is lost and the map comes back.
  point_reference("${config}/DialogScenes.voconfig" PuzzleOutOfSpins e7a4000000000000000000000000001f "")
  set(autoplay 2)
  set(expected_result 0)
  set(expected_output "the offer is declined.*\\(2 levels played\\), 1 levels won")
elseif(CASE STREQUAL "RelicPicturesNameTheirOwnFiles")
  # The relic's picture and the collection's default picture each name their
  # own file: the HUD shows no relic picture, and the map is set up and played from.
  point_reference("${config}/Relics/Lantern.voconfig" RelicImage e7a40000000000000000000000000050
                  e7a4000000000000000000000000004f)
  point_reference("${config}/CollectableRelics.voconfig" DefaultImage e7a40000000000000000000000000058
                  e7a40000000000000000000000000051)
  set(expected_result 0)
  set(expected_output "\\(1 levels played\\), 1 levels won")
elseif(CASE STREQUAL "ContinueGrantsNoTurns")
  # A continue that grants no moves still leaves one to play (seed 3: lost,
  # a continue bought, lost again): the level goes on to its next loss and
  # offer, and the player can decline it.
  set_game_config(TurnsForContinuing 0)
  set(seed 3)
  set(expected_result 0)
  set(expected_output "start Using Continue Token.*player shoots.*start Continue Dialog.*\\(1 levels played\\)")
elseif(CASE STREQUAL "LevelPathClimbsOut")
  # The lookup table places level 1 past the content folder, where a file of
  # that name waits: it is not read, the start-up check names the entry and
  # the level is not played.
  file(COPY "${config}/Puzzles/Level2.voconfig" DESTINATION "${WORK_DIR}/outside")
  file(RENAME "${WORK_DIR}/outside/Level2.voconfig" "${WORK_DIR}/outside/Level1.voconfig")
  file(REMOVE "${config}/Puzzles/Level1.voconfig")
  point_lookup_path(c41e8a2f7b3d4c96a05e1f2b8d7c3a11 "Assets/StreamingAssets/../outside/Level1.voconfig")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "Content file Config/PelloraConfig.voconfig is invalid: [^\n]*c41e8a2f7b3d4c96a05e1f2b8d7c3a11: Invalid path: Must not leave its folder with \"\\.\\.\"; Path=Assets/StreamingAssets/\\.\\./outside/Level1.voconfig.*0 levels won, 0 moves, 1000 gold, 0 stars")
  set(unexpected_output "player sees level 1|player shoots|1 levels won")
  set(expected_record "\"Lives\": *5[,}]")
elseif(CASE STREQUAL "LevelPathHoldsANul")
  # Level 1's lookup path names level 2's file, then a NUL and more: not the
  # file the name cut at the NUL would open, so level 1 is not played.
  point_lookup_path(c41e8a2f7b3d4c96a05e1f2b8d7c3a11
                    "Assets/StreamingAssets/Config/Puzzles/Level2.voconfig\\u0000.voconfig")
  set(level_frames 600)
  set(expected_result 4)
  set(expected_error "level 1 not finished within 600 frames")
  set(expected_output "Content file Config/PelloraConfig.voconfig is invalid: [^\n]*c41e8a2f7b3d4c96a05e1f2b8d7c3a11: Invalid path: holds a NUL character.*0 levels won, 0 moves, 1000 gold, 0 stars")
  set(unexpected_output "player sees level 1|player shoots|1 levels won")
  set(expected_record "\"Lives\": *5[,}]")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${WORK_DIR}/content"
                        --autoplay ${autoplay} --fast --seed ${seed} --level-frames ${level_frames}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 200)
if(errors MATCHES "runtime error|Sanitizer|terminate called")
  message(FATAL_ERROR "${CASE}: the run reported a fault:\n${errors}")
endif()
if(NOT result STREQUAL "${expected_result}")
  message(FATAL_ERROR "${CASE}: quorv exited with ${result}, not ${expected_result}\n${errors}\n${output}")
endif()
if(NOT errors MATCHES "${expected_error}")
  message(FATAL_ERROR "${CASE}: standard error does not say ${expected_error}:\n${errors}")
endif()
if(NOT output MATCHES "${expected_output}")
  message(FATAL_ERROR "${CASE}: the run does not say ${expected_output}:\n${output}")
endif()
if(unexpected_output AND output MATCHES "${unexpected_output}")
  message(FATAL_ERROR "${CASE}: the run says ${CMAKE_MATCH_0}:\n${output}")
endif()
if(expected_record)
  quorv_player_record(record_file "${WORK_DIR}/data" "${output}")
  file(READ "${record_file}" record)
  if(NOT record MATCHES "${expected_record}")
    message(FATAL_ERROR "${CASE}: the saved record does not hold ${expected_record}:\n${record}")
  endif()
endif()
