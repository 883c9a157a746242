# Spectates the fixture's replay file in the runner, as a process of its own: its per-step hashes must be the
# golden file's.
set(out ${SCRATCH}/spectated.hashes)
execute_process(COMMAND ${RUNNER} --source ${SOURCE} --spectate ${REPLAY} --hashes ${out} RESULT_VARIABLE result
                ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 600)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit ${result}: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out} ${GOLDEN} RESULT_VARIABLE different)
file(REMOVE ${out})
if(NOT different EQUAL 0)
  message(FATAL_ERROR "the spectated hashes are not the golden file's ${GOLDEN}")
endif()
