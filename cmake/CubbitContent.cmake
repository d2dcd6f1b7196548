# Content commands: the custom commands that make files from the source tree
# alone (the content tools' runs, copies of sources), whose bytes are the same
# in every configuration of this tree. They are declared with
# cubbit_content_command, which takes add_custom_command's arguments (the
# OUTPUT form) and must name every file the command writes (only those are
# taken from another build, below).
#
# Every build lists its content commands in content-commands.txt, one line
# each: a key (the SHA-1 of the command's arguments, this build folder's path
# made neutral) and the outputs relative to the build folder. The target
# cubbit_content makes them all.
#
# A build that takes another build's tools (CUBBIT_HOST_TOOLS, as the
# sanitizer configuration takes the Release one's in scripts/test) also takes
# its content (unless CUBBIT_HOST_CONTENT is OFF): a command that the host
# build lists with the same key is not run here; its outputs are hard links to
# the host's files (copies where the two folders are on different file
# systems), all made by one step (TakeHostContent.cmake): a process costs 10
# to 90 ms on a busy machine, more than most content tools' runs. The host's
# content is brought up to date first, by the step that builds its tools
# (cubbit_host_tools, made by cubbit_finish_content), so a changed source or
# tool is remade there and taken here. A command the host lacks (another
# option set, or a changed command not yet configured there) is run here with
# the host's tools. A hard link shares the file: nothing in this build may
# write into content in place (nothing does: the tests copy content into
# their sandboxes before they change it).

set(CUBBIT_CONTENT_LIST ${CMAKE_BINARY_DIR}/content-commands.txt)

# cubbit_content_command(OUTPUT <files>... COMMAND ... [DEPENDS ...] ...)
function(cubbit_content_command)
  cmake_parse_arguments(C "VERBATIM;APPEND;USES_TERMINAL;COMMAND_EXPAND_LISTS"
    "MAIN_DEPENDENCY;WORKING_DIRECTORY;COMMENT;DEPFILE;JOB_POOL"
    "OUTPUT;COMMAND;DEPENDS;BYPRODUCTS;IMPLICIT_DEPENDS" ${ARGN})
  if(NOT C_OUTPUT OR C_APPEND)
    message(FATAL_ERROR "cubbit_content_command: needs OUTPUT, and makes its outputs alone (no APPEND)")
  endif()
  string(REPLACE "${CMAKE_BINARY_DIR}/" "<build>/" _text "${ARGN}")
  string(SHA1 _key "${_text}")
  set(_relative)
  foreach(_out IN LISTS C_OUTPUT C_BYPRODUCTS)
    file(RELATIVE_PATH _rel ${CMAKE_BINARY_DIR} ${_out})
    if(_rel MATCHES "^\\.\\./" OR IS_ABSOLUTE "${_rel}")
      message(FATAL_ERROR "cubbit_content_command: ${_out} is outside the build folder")
    endif()
    list(APPEND _relative "${_rel}")
  endforeach()
  string(REPLACE ";" "\t" _line "${_key};${_relative}")
  set_property(GLOBAL APPEND PROPERTY CUBBIT_CONTENT_LINES "${_line}")
  set_property(GLOBAL APPEND PROPERTY CUBBIT_CONTENT_OUTPUTS ${C_OUTPUT})
  # A command whose arguments name a target's file (a generator expression)
  # depends on this build's code: never taken from another build.
  string(FIND "${ARGN}" "$<" _genex)
  if(NOT CUBBIT_HOST_CONTENT_${_key} OR NOT _genex EQUAL -1)
    add_custom_command(${ARGN})
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY CUBBIT_TAKEN_CONTENT ${_relative})
  set_source_files_properties(${C_OUTPUT} ${C_BYPRODUCTS} PROPERTIES GENERATED ON)
endfunction()

# The host build (CUBBIT_HOST_TOOLS): read at configure time, before any
# content command is declared (this file is included before the folders).
set(CUBBIT_HOST_TOOLS "" CACHE PATH
  "A build folder of this source tree whose tools (and content) this build takes (empty: this build's own)")
option(CUBBIT_HOST_CONTENT "With CUBBIT_HOST_TOOLS, take the content the host build made too" ON)
set(CUBBIT_HOST_BUILD "")
if(CUBBIT_HOST_TOOLS)
  get_filename_component(CUBBIT_HOST_BUILD ${CUBBIT_HOST_TOOLS} ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
  set(_host_source "")
  if(EXISTS ${CUBBIT_HOST_BUILD}/CMakeCache.txt)
    file(STRINGS ${CUBBIT_HOST_BUILD}/CMakeCache.txt _host_source REGEX "^CMAKE_HOME_DIRECTORY:INTERNAL=")
    string(REPLACE "CMAKE_HOME_DIRECTORY:INTERNAL=" "" _host_source "${_host_source}")
  endif()
  if(NOT _host_source STREQUAL CMAKE_SOURCE_DIR)
    message(FATAL_ERROR "CUBBIT_HOST_TOOLS: ${CUBBIT_HOST_BUILD} is not a configured build folder of ${CMAKE_SOURCE_DIR}")
  endif()
  if(CUBBIT_HOST_BUILD STREQUAL CMAKE_BINARY_DIR)
    message(FATAL_ERROR "CUBBIT_HOST_TOOLS names this build folder; leave it empty to use this build's tools")
  endif()
endif()
if(CUBBIT_HOST_BUILD AND CUBBIT_HOST_CONTENT)
  # The host's configuration is brought up to date first, so that its list
  # is the one its next build follows; this build configures again when the
  # list changes.
  set(_host_list ${CUBBIT_HOST_BUILD}/content-commands.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${CUBBIT_HOST_BUILD} --target build.ninja
    RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
  if(NOT _result EQUAL 0 OR NOT EXISTS ${_host_list})
    message(WARNING "CUBBIT_HOST_TOOLS: ${CUBBIT_HOST_BUILD} lists no content; this build makes its own with its tools")
  else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_host_list})
    file(STRINGS ${_host_list} _lines)
    foreach(_line IN LISTS _lines)
      string(REGEX MATCH "^[0-9a-f]+" _key "${_line}")
      set(CUBBIT_HOST_CONTENT_${_key} ON)
    endforeach()
  endif()
endif()

# cubbit_finish_content(): after every content command is declared, writes
# this build's list, defines cubbit_content and, taking a host build's tools,
# the step that brings them and the host's content up to date
# (cubbit_host_tools) and the one that takes that content.
function(cubbit_finish_content)
  get_property(_lines GLOBAL PROPERTY CUBBIT_CONTENT_LINES)
  list(JOIN _lines "\n" _text)
  file(CONFIGURE OUTPUT ${CUBBIT_CONTENT_LIST} CONTENT "${_text}\n")
  get_property(_outputs GLOBAL PROPERTY CUBBIT_CONTENT_OUTPUTS)
  add_custom_target(cubbit_content DEPENDS ${_outputs})
  if(NOT CUBBIT_HOST_BUILD)
    return()
  endif()
  get_property(_taken GLOBAL PROPERTY CUBBIT_TAKEN_CONTENT)
  set(_host_files ${_taken})
  list(TRANSFORM _host_files PREPEND ${CUBBIT_HOST_BUILD}/)
  set(_host_content)
  if(_taken)
    set(_host_content cubbit_content)
  endif()
  get_property(_tools GLOBAL PROPERTY CUBBIT_CONTENT_TOOLS)
  set(_tool_files ${_tools})
  list(TRANSFORM _tool_files PREPEND ${CUBBIT_HOST_BUILD}/tools/)
  # Under the host folder's lock: the host's own tests may be building in it
  # (its layer tests, tests/layers; scripts/test runs them meanwhile).
  add_custom_target(cubbit_host_tools
    COMMAND flock ${CUBBIT_HOST_BUILD}/.build-tree.lock
      ${CMAKE_COMMAND} --build ${CUBBIT_HOST_BUILD} --target ${_tools} ${_host_content}
    BYPRODUCTS ${_tool_files} ${_host_files}
    COMMENT "Bringing the content tools and content of ${CUBBIT_HOST_BUILD} up to date"
    VERBATIM)
  if(NOT _taken)
    return()
  endif()
  list(LENGTH _taken _count)
  list(JOIN _taken "\n" _text)
  set(_taken_list ${CMAKE_BINARY_DIR}/host-content.txt)
  file(CONFIGURE OUTPUT ${_taken_list} CONTENT "${_text}\n")
  set(_outputs ${_taken})
  list(TRANSFORM _outputs PREPEND ${CMAKE_BINARY_DIR}/)
  add_custom_command(OUTPUT ${_outputs}
    COMMAND ${CMAKE_COMMAND} -DHOST=${CUBBIT_HOST_BUILD} -DBUILD=${CMAKE_BINARY_DIR} -DLIST=${_taken_list}
      -P ${PROJECT_SOURCE_DIR}/cmake/TakeHostContent.cmake
    DEPENDS ${_host_files} ${_taken_list} ${PROJECT_SOURCE_DIR}/cmake/TakeHostContent.cmake
    COMMENT "Taking ${_count} content files from ${CUBBIT_HOST_BUILD}"
    VERBATIM)
  add_custom_target(cubbit_host_content ALL DEPENDS ${_outputs})
endfunction()
