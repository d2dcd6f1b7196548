# The starter baby's layout check refuses a figure that breaks the layout:
# a copy of the baby whose left foot (59) is made a right-hand ball must end
# figurecheck with exit code 1 and a line naming ball 59 and the rule.
#   cmake -DFIGURECHECK=... -DBABY=... -DWORK=... -P FigureCheckRefuses.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/FzlFiles)
file(COPY ${BABY} DESTINATION ${WORK}/FzlFiles)
file(APPEND ${WORK}/FzlFiles/Baby/baby.lnz "\n[Right Hand Balls]\n59\n")
execute_process(COMMAND ${FIGURECHECK} ${WORK}
  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
file(REMOVE_RECURSE ${WORK})
if(NOT code EQUAL 1)
  message(FATAL_ERROR "figurecheck ended with ${code}, not 1:\n${err}")
endif()
if(NOT err MATCHES "ball 59: a base ball keeps the baby's default body area")
  message(FATAL_ERROR "figurecheck did not name ball 59 and the rule:\n${err}")
endif()
execute_process(COMMAND ${FIGURECHECK} ${WORK}/none RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2 OR NOT err MATCHES "is not a folder")
  message(FATAL_ERROR "figurecheck on a missing folder ended with ${code}:\n${err}")
endif()
