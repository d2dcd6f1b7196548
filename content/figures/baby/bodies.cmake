# Writes one of the sixteen baby body files (and its young figure) from a
# starter baby: run with cmake -P and
#   ADULT, YOUNG  the starter baby's adult and young descriptions
#   OUT_DIR       the baby folder
#   NAME          the body file's name without ".lnz" (its young figure is
#                 NAME_young.lnz)
#   SKIN          the skin colour (the starter's is 33)
#   HAIR          four hair colours, for the starter's 57, 42, 53 and 66
#   SEX           Female or Male: the "[Force To ...]" mark
#   GROW          added to the first default scale (the figure's size)
# Everything else (ball layout, frame data, areas) stays the starter's, so
# every body draws over the same animations (docs/babies.md).

foreach(_var ADULT YOUNG OUT_DIR NAME SKIN HAIR SEX GROW)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "bodies.cmake: ${_var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" _hair "${HAIR}")
list(LENGTH _hair _hairCount)
if(NOT _hairCount EQUAL 4)
  message(FATAL_ERROR "bodies.cmake: HAIR needs four colours")
endif()
set(_starterHair 57 42 53 66)

# The dark shade (8) of a ramp colour's ramp: the edge colour of a ball or
# line of that colour.
function(edge_colour colour out)
  math(EXPR _edge "10 + (${colour} - 10) / 10 * 10 + 8")
  set(${out} ${_edge} PARENT_SCOPE)
endfunction()

# Recolours the colour field (the first) of every line of the
# "[Orbel Info]" section, and the edge colour (the second) that goes with
# it; the skin's lines and ears keep an edge of the new skin's ramp.
function(recolour_orbels text out)
  string(FIND "${text}" "[Orbel Info]\n" _start)
  if(_start EQUAL -1)
    message(FATAL_ERROR "bodies.cmake: no [Orbel Info] section")
  endif()
  string(SUBSTRING "${text}" 0 ${_start} _before)
  string(SUBSTRING "${text}" ${_start} -1 _rest)
  string(FIND "${_rest}" "\n[" _end)
  math(EXPR _end "${_end} + 1")
  string(SUBSTRING "${_rest}" 0 ${_end} _section)
  string(SUBSTRING "${_rest}" ${_end} -1 _after)
  edge_colour(33 _starterSkinEdge)
  edge_colour(${SKIN} _skinEdge)
  # Every colour goes through a placeholder first, so that one replacement
  # never feeds another (a skin colour that is also a starter hair colour
  # stays skin).
  string(REPLACE "\n33 ${_starterSkinEdge} " "\n@S@ @SE@ " _section "${_section}")
  string(REGEX REPLACE "\n33 " "\n@S@ " _section "${_section}")
  foreach(_i RANGE 3)
    list(GET _starterHair ${_i} _from)
    edge_colour(${_from} _fromEdge)
    string(REPLACE "\n${_from} ${_fromEdge} " "\n@H${_i}@ @E${_i}@ " _section "${_section}")
    string(REGEX REPLACE "\n${_from} " "\n@H${_i}@ " _section "${_section}")
  endforeach()
  string(REPLACE "\n@S@ @SE@ " "\n${SKIN} ${_skinEdge} " _section "${_section}")
  string(REPLACE "\n@S@ " "\n${SKIN} " _section "${_section}")
  foreach(_i RANGE 3)
    list(GET _hair ${_i} _to)
    edge_colour(${_to} _toEdge)
    string(REPLACE "\n@H${_i}@ @E${_i}@ " "\n${_to} ${_toEdge} " _section "${_section}")
    string(REPLACE "\n@H${_i}@ " "\n${_to} " _section "${_section}")
  endforeach()
  # The skin's lines take their start ball's colour; their edges follow it.
  string(REPLACE " -1 ${_starterSkinEdge} ${_starterSkinEdge} " " -1 ${_skinEdge} ${_skinEdge} " _before "${_before}")
  string(REPLACE " -1 ${_starterSkinEdge} ${_starterSkinEdge} " " -1 ${_skinEdge} ${_skinEdge} " _after "${_after}")
  # The ears (polygons) are skin too.
  string(REPLACE " 33 ${_starterSkinEdge} ${_starterSkinEdge} " " ${SKIN} ${_skinEdge} ${_skinEdge} " _after "${_after}")
  set(${out} "${_before}${_section}${_after}" PARENT_SCOPE)
endfunction()

function(write_body in out young)
  file(READ "${in}" _text)
  recolour_orbels("${_text}" _text)
  # The eyelids two shades darker than the skin, in the skin's ramp: a shut
  # eye reads as a lid on every skin, not as a dark patch on a light one.
  math(EXPR _darkest "10 + (${SKIN} - 10) / 10 * 10 + 9")
  math(EXPR _lid "${SKIN} + 2")
  if(_lid GREATER _darkest)
    set(_lid ${_darkest})
  endif()
  string(REGEX REPLACE "\\[256 Eyelid Color\\]\n[0-9]+ " "[256 Eyelid Color]\n${_lid} " _text "${_text}")
  # The young figure this body names.
  string(REGEX REPLACE "\\[Little one\\]\n[^\n]*\n" "[Little one]\n${young}\n" _text "${_text}")
  # The size.
  string(REGEX MATCH "\\[Default Scales\\]\n([0-9]+)\n" _scales "${_text}")
  if(NOT _scales)
    message(FATAL_ERROR "bodies.cmake: no [Default Scales] in ${in}")
  endif()
  math(EXPR _size "${CMAKE_MATCH_1} + ${GROW}")
  string(REGEX REPLACE "\\[Default Scales\\]\n[0-9]+\n" "[Default Scales]\n${_size}\n" _text "${_text}")
  string(APPEND _text "\n; the body file's sex\n[Force To ${SEX}]\n1\n")
  file(WRITE "${out}" "${_text}")
endfunction()

write_body("${ADULT}" "${OUT_DIR}/${NAME}.lnz" "${NAME}_young.lnz")
write_body("${YOUNG}" "${OUT_DIR}/${NAME}_young.lnz" "${NAME}_young.lnz")
