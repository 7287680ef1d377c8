# include(QuorvLevelWithoutGoal.cmake)
# quorv_write_level_without_goal(<shipped level 1> <file>) writes level 1
# with its first goal lost to a misspelt member: its start queues no goal,
# so it would be won before a move.
function(quorv_write_level_without_goal source destination)
  file(READ "${source}" text)
  set(first_goal "{\"_type\": \"QueueGoal\", \"_value\": {\"GoalEventName\": \"GoalBlue\"}}")
  string(FIND "${text}" "${first_goal}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the shipped level 1 does not queue the goal GoalBlue at its start")
  endif()
  string(REPLACE "${first_goal}" "{\"_type\": \"QueueGoal\", \"_vahue\": {\"GoalEventName\": \"GoalBlue\"}}"
         text "${text}")
  file(WRITE "${destination}" "${text}")
endfunction()

# quorv_write_level_without_shot(<shipped level 1> <file>) writes level 1
# with its start emptying the board of one column and blocking the others:
# no shot can ever be made there, and a spin changes only the reels.
function(quorv_write_level_without_shot source destination)
  file(READ "${source}" text)
  set(intro "{\"_type\": \"QueuePattern\", \"_value\": {\"PatternName\": \"Intro\", \"Phase\": \"LevelStart\", \"OffsetX\": 1, \"OffsetY\": 5}}")
  string(FIND "${text}" "${intro}" at)
  string(FIND "${text}" "\"PatternTable\": {" table)
  if(at EQUAL -1 OR table EQUAL -1)
    message(FATAL_ERROR "the shipped level 1 does not queue its Intro pattern at its start")
  endif()
  set(row "\" MMMMMM\"")
  set(gone "\"Gone\": {\"SymbolDefinitions\": {\"M\": [{\"Z\": 0, \"GemGroup\": {\"Pieces\": [{\"Prototype\": \"MissingSquare\"}]}}]}, \"PatternData\": [${row}, ${row}, ${row}, ${row}, ${row}, ${row}, ${row}, ${row}]},")
  string(REPLACE "\"PatternTable\": {" "\"PatternTable\": {${gone}" text "${text}")
  string(REPLACE "${intro}" "${intro}, {\"_type\": \"QueuePattern\", \"_value\": {\"PatternName\": \"Gone\", \"Phase\": \"LevelStart\"}}"
         text "${text}")
  file(WRITE "${destination}" "${text}")
endfunction()
