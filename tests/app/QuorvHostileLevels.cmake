# cmake -DQUORV=<quorv> -DWORK_DIR=<scratch> -DCONTENT_DIR=<content> -P QuorvHostileLevels.cmake
# The level tools on hostile files made from a shipped level: a file that
# cannot be a level fails with a message naming the fault; one that loads is
# checked and played to its end. Never a sanitizer report, never a hang.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(READ "${CONTENT_DIR}/Config/Puzzles/Level1.voconfig" level)
file(READ "${CONTENT_DIR}/Config/Puzzles/Level4.voconfig" vault)

function(hostile name text)
  file(WRITE "${WORK_DIR}/${name}.voconfig" "${text}")
endfunction()
function(replaced_in source name from to)
  string(FIND "${source}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: \"${from}\" is not in the shipped level")
  endif()
  string(REPLACE "${from}" "${to}" text "${source}")
  hostile(${name} "${text}")
endfunction()
function(replaced name from to)
  replaced_in("${level}" ${name} "${from}" "${to}")
endfunction()

string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)
hostile(Deep "${open}${close}")
replaced(HugeMoves "\"InitialMoves\": 30" "\"InitialMoves\": 1e30")
replaced(NegativeSpins "\"InitialSpins\": 6" "\"InitialSpins\": -5")
replaced(MissingMix "\"BoardMixNames\": [\"Board\"]" "\"BoardMixNames\": [\"Nowhere\"]")
set(blue "{\"Prototype\": \"BlueNormal\"}")
replaced(NoColours "\"MixElements\": [{\"GemGroup\": {\"Pieces\": [{\"Prototype\": \"Wild\"}]}}]" "\"MixElements\": []")
# Twenty thousand pieces stacked on each blue square of the opening pattern.
string(REPEAT "${blue}, " 20000 stack)
replaced(Stacked "\"Pieces\": [${blue}]}}]," "\"Pieces\": [${stack}${blue}]}}],")
# Level4's 2 by 2 debris stacked twenty thousand deep on its square: each
# piece unfolds over the object's squares.
set(debris "{\"Prototype\": \"Debris\", \"ExtraHits\": 2}")
string(REPEAT "${debris}, " 19999 debrisStack)
replaced_in("${vault}" StackedDebris "\"Pieces\": [${debris}]" "\"Pieces\": [${debrisStack}${debris}]")
# Its board mix yields such a stack, a thousand deep, most of the time:
# refills that leave no legal shot are drawn again, their results detached,
# until the spins run out.
string(REPEAT "${debris}, " 999 debrisStack)
replaced_in("${vault}" RefilledDebris
            "{\"Weight\": 0.2, \"GemGroup\": {\"Pieces\": [{\"Prototype\": \"BarrelTreasure\", \"ExtraHits\": 1}]}}"
            "{\"Weight\": 10, \"GemGroup\": {\"GroupSize\": {\"X\": 2, \"Y\": 2}, \"Pieces\": [${debrisStack}${debris}]}}")
string(REPEAT "x" 10485760 name)
replaced(LongName "\"Meadow Lesson\"" "\"${name}\"")
replaced(GoalQueuesItself "\"GoalEventName\": \"GoalRed\"" "\"GoalEventName\": \"GoalBlue\"")
# Two thousand events that queue a goal that does not exist.
set(events "")
foreach(i RANGE 1999)
  string(APPEND events "\"Broken${i}\": {\"Conditions\": [{\"_type\": \"LevelStart\", \"_value\": {}}], "
         "\"Payloads\": [{\"_type\": \"QueueGoal\", \"_value\": {\"GoalEventName\": \"Nowhere\"}}]}, ")
endforeach()
replaced(ManyBrokenEvents "\"EventTable\": {" "\"EventTable\": {${events}")
# Fifty thousand elements in the board's mix.
string(REPEAT "{\"Weight\": 1, \"GemGroup\": {\"Pieces\": [${blue}]}}, " 50000 elements)
replaced(ManyMixElements "\"MixElements\": [\n                {\"GemGroup\": {\"Pieces\": [{\"Prototype\": \"BlueNormal\"}]}},"
         "\"MixElements\": [${elements}\n                {\"GemGroup\": {\"Pieces\": [{\"Prototype\": \"BlueNormal\"}]}},")
# A move count cleared by null is no count: the moves come from the reels.
replaced(NullMoves "\"InitialMoves\": 30" "\"InitialMoves\": null")
replaced(FarOffset "\"OffsetX\": 1, \"OffsetY\": 5" "\"OffsetX\": -2147483648, \"OffsetY\": 2147483647")

# name|exit code of the check|text on standard error ("-" for a level that loads)
# [|how its play ends, when not won or lost]
foreach(entry "Deep|1|Error parsing json" "HugeMoves|1|must be between 20 and 70"
              "NegativeSpins|1|InitialSpins; reason=-5 < 2" "MissingMix|1|Undefined Board Mix named: 'Nowhere'"
              "NoColours|1|the level is invalid" "ManyBrokenEvents|1|refers to non-existent event: Nowhere" "Stacked|0|-" "StackedDebris|0|-" "RefilledDebris|0|-|Stalled: " "LongName|0|-" "GoalQueuesItself|0|-" "FarOffset|0|-"
              "ManyMixElements|0|-" "NullMoves|0|-|Result: [a-z]+ . actions [1-9]")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 case)
  list(GET parts 1 expected_result)
  list(GET parts 2 expected_error)
  set(expected_end "Result: (won|lost)")
  list(LENGTH parts fields)
  if(fields GREATER 3)
    list(GET parts 3 expected_end)
  endif()
  set(file "${WORK_DIR}/${case}.voconfig")
  set(commands "check")
  if(expected_result EQUAL 0)
    list(APPEND commands "play")
  endif()
  foreach(command ${commands})
    # A bound for a hang only: the largest files take tens of seconds of CPU
    # in the sanitizer build, and many times that on a loaded machine.
    execute_process(COMMAND "${QUORV}" --data-dir "${WORK_DIR}/data" --content-dir "${CONTENT_DIR}"
                            level ${command} "${file}" --seed 3
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
    if(errors MATCHES "runtime error|Sanitizer|terminate called")
      message(FATAL_ERROR "${case}: level ${command} reported a fault:\n${errors}")
    endif()
    if(NOT result STREQUAL "${expected_result}")
      message(FATAL_ERROR "${case}: level ${command} exited with ${result}, not ${expected_result}\n${errors}")
    endif()
    if(NOT expected_error STREQUAL "-")
      string(FIND "${errors}" "quorv: level ${command}: ${file}:" named)
      string(FIND "${errors}" "${expected_error}" at)
      if(named EQUAL -1 OR at EQUAL -1)
        message(FATAL_ERROR "${case}: missing \"${expected_error}\" for the file in:\n${errors}")
      endif()
      # A message of thousands of lines is cut after its first ones.
      string(LENGTH "${errors}" length)
      if(length GREATER 65536)
        message(FATAL_ERROR "${case}: ${length} bytes of messages")
      endif()
    elseif(command STREQUAL "play" AND NOT output MATCHES "${expected_end}")
      message(FATAL_ERROR "${case}: the attempt did not end:\n${output}")
    endif()
  endforeach()
endforeach()
