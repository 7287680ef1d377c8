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
