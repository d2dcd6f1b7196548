# The description writer on the starter baby: the same seed writes the same
# text, the text read back writes itself again, and failures say so with
# their exit codes and leave no output.
#   cmake -DLNZWRITE=... -DPROGRAM=... -DWORK=... -P LnzWriteRoundTrip.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(baby "\\FzlFiles\\Baby\\baby.lnz")

execute_process(COMMAND ${LNZWRITE} --seed 7 ${PROGRAM} ${baby} ${WORK}/a.lnz
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out STREQUAL "seed 7\n")
  message(FATAL_ERROR "lnzwrite ended with ${code} (${out}):\n${err}")
endif()
file(READ ${WORK}/a.lnz first)
if(NOT first MATCHES "\\[Orbel Info\\]\n" OR first MATCHES "\n\n")
  message(FATAL_ERROR "lnzwrite wrote no description text:\n${first}")
endif()
execute_process(COMMAND ${LNZWRITE} --seed 7 ${PROGRAM} ${baby} ${WORK}/b.lnz RESULT_VARIABLE code)
file(READ ${WORK}/b.lnz second)
if(NOT code EQUAL 0 OR NOT first STREQUAL second)
  message(FATAL_ERROR "the same seed wrote another text")
endif()

# The written text, put in the baby's place, writes itself again.
file(MAKE_DIRECTORY ${WORK}/program/FzlFiles)
file(COPY ${PROGRAM}/FzlFiles/Baby DESTINATION ${WORK}/program/FzlFiles)
file(COPY_FILE ${WORK}/a.lnz ${WORK}/program/FzlFiles/Baby/baby.lnz)
execute_process(COMMAND ${LNZWRITE} --seed 7 ${WORK}/program ${baby} ${WORK}/c.lnz RESULT_VARIABLE code)
file(READ ${WORK}/c.lnz third)
if(NOT code EQUAL 0 OR NOT first STREQUAL third)
  message(FATAL_ERROR "the written text did not read back to itself")
endif()

execute_process(COMMAND ${LNZWRITE} --seed x ${PROGRAM} ${baby} ${WORK}/d.lnz RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2 OR NOT err MATCHES "no seed" OR EXISTS ${WORK}/d.lnz)
  message(FATAL_ERROR "a wrong seed ended with ${code}:\n${err}")
endif()
execute_process(COMMAND ${LNZWRITE} ${PROGRAM} "\\FzlFiles\\Baby\\none.lnz" ${WORK}/e.lnz --tag baby
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "options after the arguments ended with ${code}:\n${err}")
endif()
execute_process(COMMAND ${LNZWRITE} --tag baby ${PROGRAM} "\\FzlFiles\\Baby\\none.lnz" ${WORK}/e.lnz
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "none.lnz" OR EXISTS ${WORK}/e.lnz)
  message(FATAL_ERROR "a missing description ended with ${code}:\n${err}")
endif()
execute_process(COMMAND ${LNZWRITE} --young ${WORK}/y.lnz ${PROGRAM} ${baby} ${WORK}/f.lnz
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "no young figure" OR EXISTS ${WORK}/f.lnz)
  message(FATAL_ERROR "a young figure that is not named ended with ${code}:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
