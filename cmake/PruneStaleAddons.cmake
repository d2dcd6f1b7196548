# Removes from a program folder's add-on folders the modules that no target
# of the build makes any more (an add-on renamed or dropped since an earlier
# build of the same folder), so the catalogue, the game and the tests find
# only what the build makes.
#
#   cmake -DPROGRAM=<program folder> -DMODULES=<list file>
#         "-DFOLDERS=<folder>:<extension>;..." -P PruneStaleAddons.cmake
#
# MODULES names the build's module files, one full path a line; FOLDERS the
# add-on folders below PROGRAM with the extension of their modules. Only
# files of that extension (in any case, as the catalogue reads them) are
# looked at; anything else in the folders stays.
cmake_minimum_required(VERSION 3.25)
if(NOT PROGRAM OR NOT MODULES OR NOT FOLDERS)
  message(FATAL_ERROR "PruneStaleAddons.cmake needs PROGRAM, MODULES and FOLDERS")
endif()
file(STRINGS "${MODULES}" _made)
foreach(_entry IN LISTS FOLDERS)
  string(REPLACE ":" ";" _pair "${_entry}")
  list(GET _pair 0 _folder)
  list(GET _pair 1 _extension)
  file(GLOB _present LIST_DIRECTORIES false "${PROGRAM}/${_folder}/*")
  foreach(_file IN LISTS _present)
    get_filename_component(_last "${_file}" LAST_EXT)
    string(TOLOWER "${_last}" _last)
    if(_last STREQUAL ".${_extension}" AND NOT _file IN_LIST _made)
      message(STATUS "Removing ${_file}: no target of this build makes it")
      file(REMOVE "${_file}")
    endif()
  endforeach()
endforeach()
