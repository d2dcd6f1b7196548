# The assembler program tells the truth by its exit code: a text with an
# error ends with 1, prints "file:line: message" and leaves no output file;
# a listing of a file that is no script ends with 1; a bad command line with
# 2.
#   cmake -DSCPASM=... -DWORK=... -P ScpasmRefuses.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/bad.txt "position sit 0\naction a 0 from sit to sit\n  variant cueCode1(nowhere)\nend\n")
execute_process(COMMAND ${SCPASM} ${WORK}/bad.txt -o ${WORK}/bad.scp RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "bad.txt:3: unknown name 'nowhere'")
  message(FATAL_ERROR "scpasm on a bad text ended with ${code}:\n${err}")
endif()
if(EXISTS ${WORK}/bad.scp)
  message(FATAL_ERROR "scpasm left an output file after a failed run")
endif()
file(WRITE ${WORK}/junk.scp "not a script")
execute_process(COMMAND ${SCPASM} --list ${WORK}/junk.scp RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "junk.scp: ")
  message(FATAL_ERROR "scpasm --list on junk ended with ${code}:\n${err}")
endif()
execute_process(COMMAND ${SCPASM} ${WORK}/bad.txt RESULT_VARIABLE code ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
if(NOT code EQUAL 2)
  message(FATAL_ERROR "scpasm without an output ended with ${code}, not 2")
endif()
