# cmake -DHOST=<host build> -DBUILD=<this build> -DLIST=<file> -P TakeHostContent.cmake
# Makes each file the list names (one path a line, relative to both build
# folders) in this build a hard link to the host's file, or a copy where the
# two folders are on different file systems (CubbitContent.cmake). One
# process for all of them: a file already linked is linked again, unchanged.
cmake_minimum_required(VERSION 3.25)
foreach(_var HOST BUILD LIST)
  if(NOT ${_var})
    message(FATAL_ERROR "TakeHostContent.cmake: -D${_var}=... is missing")
  endif()
endforeach()
file(STRINGS ${LIST} _files)
set(_missing)
set(_made_folders)
foreach(_file IN LISTS _files)
  set(_from "${HOST}/${_file}")
  set(_to "${BUILD}/${_file}")
  if(NOT EXISTS "${_from}")
    list(APPEND _missing "${_from}")
    continue()
  endif()
  get_filename_component(_folder "${_to}" DIRECTORY)
  if(NOT _folder IN_LIST _made_folders)
    file(MAKE_DIRECTORY "${_folder}")
    list(APPEND _made_folders "${_folder}")
  endif()
  # Made beside it and renamed over it: a program reading the file meanwhile
  # finds the old one or the new one, never none.
  file(CREATE_LINK "${_from}" "${_to}.taking" COPY_ON_ERROR)
  # (Renaming a link over another link to the same file leaves both.)
  file(RENAME "${_to}.taking" "${_to}")
  file(REMOVE "${_to}.taking")
endforeach()
if(_missing)
  list(JOIN _missing "\n  " _text)
  message(FATAL_ERROR "The host build has not made these content files:\n  ${_text}")
endif()
