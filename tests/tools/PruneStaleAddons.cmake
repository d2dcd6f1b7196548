# A program folder used by an earlier build keeps the modules of add-ons
# renamed or dropped since; the prune step removes exactly those: modules of
# an add-on folder's kind (in any case) that the build does not make. What
# the build makes, other files, and the player's breed folder stay.
#   cmake -DPRUNE=<PruneStaleAddons.cmake> "-DFOLDERS=..." -DWORK=... -P PruneStaleAddons.cmake
file(REMOVE_RECURSE ${WORK})
set(program ${WORK}/bin)
set(made Resource/ZedUzozad/Frog.chest Resource/ZedUzozad/Basket.chest Resource/Voda/Wobbler.toy
  "Resource/Area/Family Room.env")
set(stale Resource/ZedUzozad/Barrel.chest Resource/Voda/Old.TOY Resource/Area/Den.env
  Resource/Clothes/Gone.clo)
set(kept Resource/ZedUzozad/readme.txt Resource/Personalities/Mine.pers Resource/Voda/Wobbler.toy.bak)
set(list "")
foreach(file IN LISTS made)
  string(APPEND list "${program}/${file}\n")
endforeach()
file(WRITE ${WORK}/modules.txt "${list}")
foreach(file IN LISTS made stale kept)
  file(WRITE "${program}/${file}" "module")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DMODULES=${WORK}/modules.txt "-DFOLDERS=${FOLDERS}"
  -P ${PRUNE} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the prune step ended with ${code}:\n${out}${err}")
endif()
foreach(file IN LISTS made kept)
  if(NOT EXISTS "${program}/${file}")
    message(FATAL_ERROR "the prune step removed ${file}")
  endif()
endforeach()
foreach(file IN LISTS stale)
  if(EXISTS "${program}/${file}")
    message(FATAL_ERROR "the prune step left the stale ${file}")
  endif()
  if(NOT out MATCHES "Removing ${program}/${file}: ")
    message(FATAL_ERROR "the prune step did not name ${file}:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
