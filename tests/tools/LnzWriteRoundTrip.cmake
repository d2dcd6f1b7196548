# The description writer on the starter baby: the same seed writes the same
# text, the text read back writes itself again, the young figure and the
# figure record are written and the record reads back, and failures say so
# with their exit codes and leave no output.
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

# Relative output paths name files of the current folder, not of the
# program folder the tool works in; so does a relative program folder.
file(MAKE_DIRECTORY ${WORK}/cwd)
execute_process(COMMAND ${LNZWRITE} --seed 7 --young rel_young.lnz ../program ${baby} rel.lnz
  WORKING_DIRECTORY ${WORK}/cwd RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/cwd/rel.lnz OR NOT EXISTS ${WORK}/cwd/rel_young.lnz
   OR EXISTS ${WORK}/program/rel.lnz OR EXISTS ${WORK}/program/rel_young.lnz)
  message(FATAL_ERROR "relative output paths were not written in the current folder (${code}):\n${err}")
endif()
file(READ ${WORK}/cwd/rel.lnz relative)
if(NOT relative STREQUAL first)
  message(FATAL_ERROR "the text written by a relative path differs")
endif()
execute_process(COMMAND ${LNZWRITE} --record --seed 7 ../program ${baby} rel.bin
  WORKING_DIRECTORY ${WORK}/cwd RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/cwd/rel.bin OR EXISTS ${WORK}/program/rel.bin)
  message(FATAL_ERROR "a relative record path was not written in the current folder (${code}):\n${err}")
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

# The young figure the baby names, read with the same seed.
execute_process(COMMAND ${LNZWRITE} --seed 7 --young ${WORK}/y.lnz ${PROGRAM} ${baby} ${WORK}/f.lnz
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${WORK}/f.lnz adult)
file(READ ${WORK}/y.lnz young)
if(NOT code EQUAL 0 OR NOT adult STREQUAL first OR NOT young MATCHES "\\[Orbel Info\\]\n" OR young STREQUAL first)
  message(FATAL_ERROR "the young figure was not written (${code}):\n${err}")
endif()

# A baby that names no young figure, in a program folder of its own.
file(MAKE_DIRECTORY ${WORK}/lone/FzlFiles)
file(COPY ${PROGRAM}/FzlFiles/Baby DESTINATION ${WORK}/lone/FzlFiles)
file(READ ${WORK}/lone/FzlFiles/Baby/baby.lnz lone)
string(REPLACE "[Little one]\nbaby_young.lnz\n" "[Little one]\nX\n" lone "${lone}")
file(WRITE ${WORK}/lone/FzlFiles/Baby/baby.lnz "${lone}")
execute_process(COMMAND ${LNZWRITE} --young ${WORK}/y2.lnz ${WORK}/lone ${baby} ${WORK}/g.lnz
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "no young figure" OR EXISTS ${WORK}/g.lnz OR EXISTS ${WORK}/y2.lnz)
  message(FATAL_ERROR "a young figure that is not named ended with ${code}:\n${err}")
endif()

# The figure record: both texts as written above, the seed, a clothing
# reference and two breeds (one with an empty path), read back.
execute_process(COMMAND ${LNZWRITE} --record --seed 7
  --cloth "3:\\Resource\\Clothes\\Bobblecap.clo:\\Art\\Sprites\\Voda\\Bobblecap\\Bobblecap.clz"
  --breed "12:\\Resource\\Pets\\Tab.cat" --breed "-3:" ${PROGRAM} ${baby} ${WORK}/r.bin
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out STREQUAL "seed 7\n")
  message(FATAL_ERROR "lnzwrite --record ended with ${code} (${out}):\n${err}")
endif()
string(LENGTH "${first}" adult_size)
string(LENGTH "${young}" young_size)
file(SIZE ${WORK}/r.bin record_size)
math(EXPR expected "${adult_size} + 5 + ${young_size} + 5 + 4 + 4116 + 4 + 2 + 4 + 22 + 2 + 4")
if(NOT record_size EQUAL expected)
  message(FATAL_ERROR "the record holds ${record_size} bytes, not ${expected}")
endif()
execute_process(COMMAND ${LNZWRITE} --show-record ${WORK}/r.bin RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(shown "seed 7\nadult text ${adult_size} bytes\nyoung text ${young_size} bytes\n")
string(APPEND shown "cloth 3 \\Resource\\Clothes\\Bobblecap.clo \\Art\\Sprites\\Voda\\Bobblecap\\Bobblecap.clz\n")
string(APPEND shown "breed 12 \\Resource\\Pets\\Tab.cat\nbreed -3 \n")
if(NOT code EQUAL 0 OR NOT out STREQUAL shown)
  message(FATAL_ERROR "the record read back as (${code}):\n${out}\n${err}")
endif()

# Refusals: a text is no record; bad references and breeds are refused
# before anything is read; a baby without its young figure writes nothing.
execute_process(COMMAND ${LNZWRITE} --show-record ${WORK}/a.lnz RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "not a whole figure record")
  message(FATAL_ERROR "a text read as a record ended with ${code}:\n${err}")
endif()
string(REPEAT "x" 260 long)
foreach(bad "--cloth;0:a:b" "--cloth;21:a:b" "--cloth;3:a" "--breed;x:y" "--breed;40000:y" "--breed;1:${long}" "--young;y.lnz")
  execute_process(COMMAND ${LNZWRITE} --record ${bad} ${PROGRAM} ${baby} ${WORK}/h.bin
    RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 2 OR EXISTS ${WORK}/h.bin)
    message(FATAL_ERROR "lnzwrite --record ${bad} ended with ${code}:\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${LNZWRITE} --record ${WORK}/lone ${baby} ${WORK}/h.bin RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR EXISTS ${WORK}/h.bin)
  message(FATAL_ERROR "a record without a young figure ended with ${code}:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
