# Replays a copy of a recording with its drain's grace period edited (five seconds longer, whatever it is): the
# runner must exit 3 and name the step.
file(READ ${RECORDING} text)
string(REGEX MATCH "\"LoseLivesGracePeriod\":[0-9]+" grace "${text}")
if(NOT grace)
  message(FATAL_ERROR "the recording holds no drain grace period to edit")
endif()
string(REGEX REPLACE ".*:" "" seconds "${grace}")
math(EXPR edited_seconds "${seconds} + 5")
string(REPLACE "${grace}" "\"LoseLivesGracePeriod\":${edited_seconds}" edited "${text}")
set(copy ${SCRATCH}/edited_replay.zgrec)
file(WRITE ${copy} "${edited}")
execute_process(COMMAND ${RUNNER} --source ${SOURCE} --replay ${copy} RESULT_VARIABLE result ERROR_VARIABLE errors
                OUTPUT_QUIET TIMEOUT 600)
file(REMOVE ${copy})
if(NOT result EQUAL 3 OR NOT errors MATCHES "departs from its recording at step [0-9]+: ")
  message(FATAL_ERROR "exit ${result}: ${errors}")
endif()
