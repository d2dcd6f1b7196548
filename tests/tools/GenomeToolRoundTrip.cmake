# The genome tool's command line: the default section printed as text and
# written again gives the same bytes; the starter baby's traits name its own
# colours; a damaged section, a missing file, a description without a
# palette bitmap and a wrong command line end with 1, 1, 1 and 2.
#   cmake -DGENOMETOOL=... -DWORK=... -DBABY=<baby.lnz> -DPALETTE=<palette.bmp>
#         -P GenomeToolRoundTrip.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run expected)
  execute_process(COMMAND ${GENOMETOOL} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "genometool ${ARGN} ended with ${code}, not ${expected}:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
run(0 default ${WORK}/default.bin)
run(0 print ${WORK}/default.bin)
file(WRITE ${WORK}/default.txt "${out}")
run(0 write ${WORK}/default.txt ${WORK}/again.bin)
file(SHA256 ${WORK}/default.bin before)
file(SHA256 ${WORK}/again.bin after)
file(SIZE ${WORK}/again.bin size)
if(NOT before STREQUAL after OR NOT size EQUAL 2364)
  message(FATAL_ERROR "the default section did not survive text and back (${size} bytes)")
endif()
run(0 write ${WORK}/default.txt ${WORK}/cut.bin --cut 5)
run(1 print ${WORK}/cut.bin)
if(NOT err MATCHES "not a whole genome section")
  message(FATAL_ERROR "a cut section was not refused by name:\n${err}")
endif()
run(1 print ${WORK}/missing.bin)
run(0 traits ${BABY} 1 ${PALETTE})
set(first "${out}")
# Eye outline 244 (entry 11), eyelid 35 (entry 6), skin on the fair ramp (fur
# colour 2), hair on the red ramp for this seed (5); areas 3 to 5 have no
# ball and read a drawn or the first used area's colour.
string(REGEX MATCHALL "[^\n]+" lines "${out}")
list(SUBLIST lines 12 9 wanted)
string(JOIN "|" wanted ${wanted})
if(NOT wanted STREQUAL "12 eye-colour 11|13 eyelid-colour 6|14 fur-colour-0 2|15 fur-colour-1 5|16 fur-colour-2 2|17 fur-colour-3 2|18 fur-colour-4 2|19 marking-factor 80|20 spot-factor 60")
  message(FATAL_ERROR "the starter baby's traits:\n${out}")
endif()
run(0 traits ${BABY} 1 ${PALETTE})
if(NOT out STREQUAL first)
  message(FATAL_ERROR "a seeded run did not repeat")
endif()
run(1 traits ${BABY} 7 ${WORK}/default.txt)
run(2 write ${WORK}/default.txt)
run(2 traits ${BABY} seven ${PALETTE})
run(2 traits ${BABY} 7)
file(REMOVE_RECURSE ${WORK})
