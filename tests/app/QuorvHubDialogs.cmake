# cmake -DQUORV_CHEAT=<quorv_cheat> -DWORK_DIR=<scratch> -P QuorvHubDialogs.cmake
# The map hub's shop and options dialogs in the host, pressed at random: the
# top HUD's buy-gold and options buttons open them; the options dialog's
# log-in fails at once, the social SDK having no sign-in screen to show (it
# answers the sign-in as cancelled): an error dialog over the options, no
# log-in left waiting; a purchase succeeds on the native stand-in's billing;
# a task the player cannot pay for opens the journal's notice; the back key
# on the map asks whether to quit the game and its cancel
# returns to the map; and no control of the map takes a tap while a dialog is
# on top.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${QUORV_CHEAT}" --data-dir "${WORK_DIR}/data" --monkey --monkey-verbose --fast --seed 1
                        --frames 8000 --start-time 2026-03-01T09:00:00Z
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 900)
if(NOT result EQUAL 0 OR errors MATCHES "Sanitizer|runtime error" OR output MATCHES "monkey fault")
  string(REGEX MATCHALL "quorv: frame [0-9]+: monkey fault[^\n]*" faults "${output}")
  message(FATAL_ERROR "quorv_cheat exited with ${result}\n${faults}\n${errors}")
endif()
# The host makes every dialog the hub and the journal open.
if(output MATCHES "The journal has no [^\n]*")
  message(FATAL_ERROR "${CMAKE_MATCH_0}")
endif()
if(output MATCHES "No dialog state for map hub dialog ([0-9]+)\\.")
  message(FATAL_ERROR "the hub has no state for dialog ${CMAKE_MATCH_1}")
endif()
foreach(expected
    "push Shop Dialog \\(from Main Map\\)"
    "push Options Dialog \\(from Main Map\\)"
    "monkey click LoginButton in Options Dialog"
    "Login failed - HLV Login Error : Lumo login cancelled"
    "push Error Dialog \\(from Options Dialog\\)"
    "push KoStateWaitDialog \\(from Shop Dialog\\)"
    "push Not Enough Stars Dialog \\(from Todo Dialog\\)"
    "KoStateShopDialog - Purchase complete: KoPurchase: Status: Success"
    "monkey back key in Main Map\nquorv: frame [0-9]+: push Quit Puzzle Dialog \\(from Main Map\\)"
    "pop Main Map \\(from Quit Puzzle Dialog\\)")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "no line matches '${expected}'")
  endif()
endforeach()
# The log-in the options dialog asks for has ended; none is left to wait for a sign-in screen.
if(output MATCHES "ACTIVE task : \\[[0-9]+\\] [^\n]*Login")
  message(FATAL_ERROR "a log-in is still waiting: ${CMAKE_MATCH_0}")
endif()
set(map_controls "BuyLivesButton|BuyGoldButton|StarsButton|OptionsButton|RelicCollectionButton|StartPuzzleButton|TodoButton|CameraScrollButton|EventTimerButton[0-9]+|starter_offer")
if(output MATCHES "monkey (click|down) (${map_controls}) in [^\n]*Dialog\n")
  message(FATAL_ERROR "a map control took a tap under a dialog: ${CMAKE_MATCH_0}")
endif()
