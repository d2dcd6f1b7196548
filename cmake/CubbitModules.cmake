# Modules and their resource packs.
#
# cubbit_resource_pack(<target> SCRIPT <rcs> OUTPUT <pack> [DEFAULT_CATALOGUE])
#   Compiles a resource script into a pack file; <target> is a custom target
#   that builds it. Files the script names are dependencies (through a
#   depfile written by rescomp). DEFAULT_CATALOGUE adds the mark of a module
#   whose "GetLoadInfo" lists its items with the program's default reader
#   (rescomp --default-catalogue).
#
# cubbit_module(<target> SCRIPT <rcs> [SOURCES ...] [DATA_ONLY] [SUFFIX .toy]
#               [OUTPUT_DIRECTORY dir] [OUTPUT_NAME name] [DEFAULT_CATALOGUE])
#   A code module: a MODULE library built from SOURCES with hidden symbol
#   visibility (only what the sources mark for export is visible, and the
#   module binds its own symbols first); engine symbols resolve against the
#   program that loads it. Its pack is attached after linking. Every code
#   module also compiles Source/Engine/Foundation/AddonNew.cpp, so its
#   operator new and delete forward to the program's FuzloNew/FuzloDelete,
#   and Source/Engine/Foundation/AddonStart.cpp, and links the crash-report
#   library blurtcheck: the module calls InitStackTraceLibrary as it loads,
#   before its other static initialisers.
#   A data-only module (DATA_ONLY): a file holding the pack and its trailer,
#   nothing else.
#   Defaults: the output directory is the current binary folder, the name is
#   <target>, the suffix ".so" for code and ".pack" for data modules. The
#   module's full file name is in the target property CUBBIT_MODULE_FILE.
#
# cubbit_addon(<Name> KIND toy|clo|pers|chest|env [SOURCES ...] [SCRIPT <rcs>]
#              [PROGRAM_DIR dir] [CONTENT target] [FILE <file name>])
#   A code add-on of the given kind: a code module (as cubbit_module, its
#   items listed by the default reader: DEFAULT_CATALOGUE) named
#   <Name>.<kind> (or <file name>.<kind>, which may hold spaces) in the
#   add-on folder the catalogue scans for that kind
#   (CUBBIT_ADDON_FOLDER_<kind>) under the program folder, built before the
#   content target. The target is addon_<Name>. Defaults: the sources are the
#   folder's .cpp files, the script <Name>.rcs in the folder, the program
#   folder ${CMAKE_BINARY_DIR}/bin and the content target starter_content.
#
# cubbit_prune_stale_addons()
#   Called once every module is declared: before any module of the build's
#   program folder is built, the target prune_stale_addons removes from the
#   folder's add-on folders the modules no target makes (one left by an
#   earlier build of the folder, before an add-on was renamed or dropped,
#   would be catalogued beside the build's own; see PruneStaleAddons.cmake).
#   The player's breed folder (Resource/Personalities) is left alone.
#
# cubbit_attach_program_pack(<target>)
#   Attaches the program's own pack (compiled from Source/Resources/Cubbit.rcs,
#   see Source/CMakeLists.txt) to an executable after it is linked, so
#   ProgramModule() resources work in the program, the tests and the
#   benchmarks alike.

# The build's custom commands leave the folders of their outputs to Ninja,
# which makes them before it runs a command: a process of CMake fewer in
# each of some 800 content steps, as dear as the tool run itself. Other
# generators do not, so the build takes Ninja only.
if(NOT CMAKE_GENERATOR MATCHES "Ninja")
  message(FATAL_ERROR "The build uses Ninja (cmake -G Ninja), not ${CMAKE_GENERATOR}: its custom commands "
                      "rely on Ninja making their outputs' folders")
endif()

# The allocator forwarding and the start of the crash reports that every
# code module compiles.
set(CUBBIT_ADDON_NEW_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../Source/Engine/Foundation/AddonNew.cpp)
set(CUBBIT_ADDON_START_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../Source/Engine/Foundation/AddonStart.cpp)
# ... and keeps local to the module, so it exports only its entry points.
set(CUBBIT_ADDON_NEW_MAP ${CMAKE_CURRENT_LIST_DIR}/../Source/Engine/Foundation/AddonNew.map)

# The add-on folders the catalogue scans, relative to the program folder, by
# kind (the kind is the file extension); see DownloadInfo.h.
set(CUBBIT_ADDON_FOLDER_toy Resource/Voda)
set(CUBBIT_ADDON_FOLDER_clo Resource/Clothes)
set(CUBBIT_ADDON_FOLDER_pers Resource/Personalities)
set(CUBBIT_ADDON_FOLDER_chest Resource/ZedUzozad)
set(CUBBIT_ADDON_FOLDER_env Resource/Area)

# cubbit_tools_after_link(<target>): the target's build events run the
# build's tools (CubbitTool::<tool>, tools/CMakeLists.txt). Taken from
# another build (CUBBIT_HOST_TOOLS), a tool is an imported executable, which
# orders nothing: the target then waits for them to be brought up to date.
function(cubbit_tools_after_link target)
  if(CUBBIT_HOST_TOOLS)
    add_dependencies(${target} cubbit_host_tools)
  endif()
endfunction()

function(cubbit_resource_pack target)
  cmake_parse_arguments(P "DEFAULT_CATALOGUE" "SCRIPT;OUTPUT" "" ${ARGN})
  set(_mark)
  if(P_DEFAULT_CATALOGUE)
    set(_mark --default-catalogue)
  endif()
  if(NOT P_SCRIPT OR NOT P_OUTPUT)
    message(FATAL_ERROR "cubbit_resource_pack(${target}) needs SCRIPT and OUTPUT")
  endif()
  get_filename_component(_script ${P_SCRIPT} ABSOLUTE)
  get_filename_component(_dir ${P_OUTPUT} DIRECTORY)
  cubbit_content_command(
    OUTPUT ${P_OUTPUT}
    COMMAND CubbitTool::rescomp --pack ${_script} ${P_OUTPUT} --depfile ${P_OUTPUT}.d ${_mark}
    DEPENDS CubbitTool::rescomp ${_script}
    DEPFILE ${P_OUTPUT}.d
    COMMENT "Compiling resources ${P_SCRIPT}")
  add_custom_target(${target} DEPENDS ${P_OUTPUT})
endfunction()

function(cubbit_module target)
  cmake_parse_arguments(M "DATA_ONLY;DEFAULT_CATALOGUE" "SCRIPT;SUFFIX;OUTPUT_DIRECTORY;OUTPUT_NAME" "SOURCES" ${ARGN})
  if(NOT M_SCRIPT)
    message(FATAL_ERROR "cubbit_module(${target}) needs a SCRIPT")
  endif()
  get_filename_component(_script ${M_SCRIPT} ABSOLUTE)
  if(NOT M_OUTPUT_DIRECTORY)
    set(M_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT M_OUTPUT_NAME)
    set(M_OUTPUT_NAME ${target})
  endif()

  if(M_DATA_ONLY)
    if(M_SOURCES)
      message(FATAL_ERROR "cubbit_module(${target}): a DATA_ONLY module has no SOURCES")
    endif()
    if(NOT DEFINED M_SUFFIX)
      set(M_SUFFIX .pack)
    endif()
    set(_out ${M_OUTPUT_DIRECTORY}/${M_OUTPUT_NAME}${M_SUFFIX})
    set(_dep ${CMAKE_CURRENT_BINARY_DIR}/${target}.module.d)
    cubbit_content_command(
      OUTPUT ${_out}
      COMMAND CubbitTool::rescomp --data-module ${_script} ${_out} --depfile ${_dep}
      DEPENDS CubbitTool::rescomp ${_script}
      DEPFILE ${_dep}
      COMMENT "Building data module ${M_OUTPUT_NAME}${M_SUFFIX}")
    add_custom_target(${target} ALL DEPENDS ${_out})
    set_target_properties(${target} PROPERTIES CUBBIT_MODULE_FILE ${_out})
    set_property(GLOBAL APPEND PROPERTY CUBBIT_MODULE_TARGETS ${target})
    return()
  endif()

  if(NOT M_SOURCES)
    message(FATAL_ERROR "cubbit_module(${target}): a code module needs SOURCES")
  endif()
  if(NOT DEFINED M_SUFFIX)
    set(M_SUFFIX .so)
  endif()
  set(_pack ${CMAKE_CURRENT_BINARY_DIR}/${target}.pack)
  # DEFAULT_CATALOGUE: a module whose "GetLoadInfo" lists its items with the
  # program's default reader; its pack carries the mark that lets the
  # catalogue read them without running its code.
  set(_catalogue)
  if(M_DEFAULT_CATALOGUE)
    set(_catalogue DEFAULT_CATALOGUE)
  endif()
  cubbit_resource_pack(${target}_resources SCRIPT ${_script} OUTPUT ${_pack} ${_catalogue})
  # Its operator new and delete forward to the program's one allocator; it
  # starts blurtcheck's crash reports when it is loaded.
  add_library(${target} MODULE ${M_SOURCES} ${CUBBIT_ADDON_NEW_SOURCE} ${CUBBIT_ADDON_START_SOURCE})
  target_link_libraries(${target} PRIVATE blurtcheck)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ${M_SUFFIX}
    OUTPUT_NAME ${M_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIRECTORY}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${_pack}
    CUBBIT_MODULE_FILE ${M_OUTPUT_DIRECTORY}/${M_OUTPUT_NAME}${M_SUFFIX})
  set_property(GLOBAL APPEND PROPERTY CUBBIT_MODULE_TARGETS ${target})
  target_link_libraries(${target} PRIVATE CubbitHeaders)
  # A module of the program folder finds the crash library there by a path
  # relative to itself, so a copied or installed program folder runs. In the
  # build it also looks in the build's program folder (CMake adds the
  # crash library's folder), for tests that copy a module alone into a
  # sandbox; installed (CubbitInstall.cmake), only the relative path is
  # left.
  file(RELATIVE_PATH _to_program ${M_OUTPUT_DIRECTORY} ${CMAKE_BINARY_DIR}/bin)
  string(REGEX REPLACE "/$" "" _to_program "${_to_program}")
  if(_to_program MATCHES "^(\\.\\.(/\\.\\.)*)?$")
    if(_to_program STREQUAL "")
      set(_to_program ".")
    endif()
    file(RELATIVE_PATH _in_program ${CMAKE_BINARY_DIR}/bin ${M_OUTPUT_DIRECTORY})
    set_target_properties(${target} PROPERTIES
      BUILD_RPATH "$ORIGIN/${_to_program}"
      INSTALL_RPATH "$ORIGIN/${_to_program}"
      CUBBIT_PROGRAM_SUBFOLDER "${_in_program}")
    set_property(GLOBAL APPEND PROPERTY CUBBIT_PROGRAM_CODE_MODULES ${target})
  endif()
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${CUBBIT_ADDON_NEW_MAP})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CUBBIT_ADDON_NEW_MAP})
  cubbit_warnings(${target})
  # The precompiled header of the modules compiled in this folder (the
  # add-ons', or the test fixtures' compiled as the tests' own code).
  if(CUBBIT_MODULE_PCH)
    cubbit_reuse_pch(${target} ${CUBBIT_MODULE_PCH})
  endif()
  add_dependencies(${target} ${target}_resources)
  cubbit_tools_after_link(${target})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND CubbitTool::rescomp --attach ${_pack} $<TARGET_FILE:${target}>
    COMMENT "Attaching resources to ${M_OUTPUT_NAME}${M_SUFFIX}"
    VERBATIM)
endfunction()

function(cubbit_addon name)
  cmake_parse_arguments(A "" "KIND;SCRIPT;PROGRAM_DIR;CONTENT;FILE" "SOURCES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cubbit_addon(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_KIND OR NOT DEFINED CUBBIT_ADDON_FOLDER_${A_KIND})
    message(FATAL_ERROR "cubbit_addon(${name}) needs a KIND: toy, clo, pers, chest or env")
  endif()
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT A_SCRIPT)
    set(A_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/${name}.rcs)
  endif()
  if(NOT A_PROGRAM_DIR)
    set(A_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
  endif()
  if(NOT A_CONTENT)
    set(A_CONTENT starter_content)
  endif()
  if(NOT A_FILE)
    set(A_FILE ${name})
  endif()
  cubbit_module(addon_${name} DEFAULT_CATALOGUE
    SCRIPT ${A_SCRIPT}
    SOURCES ${A_SOURCES}
    SUFFIX .${A_KIND}
    OUTPUT_NAME "${A_FILE}"
    OUTPUT_DIRECTORY ${A_PROGRAM_DIR}/${CUBBIT_ADDON_FOLDER_${A_KIND}})
  add_dependencies(${A_CONTENT} addon_${name})
endfunction()

# cubbit_toy_addon(<name> TAG <art tag> ITEM "<class>|<name>|<id>|<flags>"...
#                  SOURCES <files> SCRIPT <rcs> AWAY <away.txt>
#                  SOUNDS <sounds.txt> BEVENT <bevent.txt> [MAIN <strip.txt>]
#                  [STRIPS <name>=<strip.txt>...] [FILE <file name>]
#                  [LISTS <name>=<sounds.txt>...] [TEXTS <name>=<file>...]
#                  [WAVES <waves.txt>])
# A toy add-on "Resource/Voda/<name>.toy" (cubbit_addon, KIND toy) whose
# pack is written into ${CMAKE_CURRENT_BINARY_DIR}/<name>/pack beside a copy
# of its script: items.bin (itemtable_writer, a row for each ITEM), <tag>.flm/.flh from
# MAIN (filmstrip; a figure toy has none), <tag>_Away.flm/.flh from AWAY,
# Sounds_<tag>.txt (soundgen --list) and BEvent_<tag>.txt as it is; each
# STRIPS entry gives a further strip <name>.flm/.flh, for an item that picks
# among several looks. FILE names the module file when it differs from
# <name> (cubbit_addon). ITEM may hold several rows (a list). SOUNDS may be
# left out (NOSOUNDS) for an item that carries no sound list. LISTS gives
# further sound lists <name>.txt, TEXTS further files copied as they are,
# and WAVES the package's own waves: each line "<name>: <statements>"
# (soundgen statements separated by '|') becomes <name>.wav.
function(cubbit_toy_addon name)
  cmake_parse_arguments(T "NOSOUNDS" "TAG;SCRIPT;AWAY;SOUNDS;BEVENT;MAIN;FILE;WAVES" "SOURCES;STRIPS;ITEM;LISTS;TEXTS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS OR NOT T_TAG OR NOT T_ITEM OR NOT T_SCRIPT OR NOT T_AWAY OR NOT T_BEVENT
     OR (NOT T_SOUNDS AND NOT T_NOSOUNDS))
    message(FATAL_ERROR "cubbit_toy_addon(${name}): needs TAG, ITEM, SCRIPT, AWAY, SOUNDS (or NOSOUNDS) and BEVENT")
  endif()
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}/pack)
  get_filename_component(_script_name ${T_SCRIPT} NAME)
  if(NOT T_SCRIPT STREQUAL "${_dir}/${_script_name}")
    configure_file(${T_SCRIPT} ${_dir}/${_script_name} COPYONLY)
  endif()
  configure_file(${T_BEVENT} ${_dir}/BEvent_${T_TAG}.txt COPYONLY)
  cubbit_content_command(
    OUTPUT ${_dir}/items.bin
    COMMAND CubbitTool::itemtable_writer ${_dir}/items.bin ${T_ITEM}
    DEPENDS CubbitTool::itemtable_writer
    COMMENT "Writing the item table of the ${name}"
    VERBATIM)
  set(_files ${_dir}/items.bin ${_dir}/${T_TAG}_Away.flm)
  if(T_SOUNDS)
    list(APPEND _files ${_dir}/Sounds_${T_TAG}.txt)
    cubbit_content_command(
      OUTPUT ${_dir}/Sounds_${T_TAG}.txt
      COMMAND CubbitTool::soundgen --list ${T_SOUNDS} ${_dir}/Sounds_${T_TAG}.txt
      DEPENDS CubbitTool::soundgen ${T_SOUNDS}
      COMMENT "Generating the sound list of the ${name}")
  endif()
  foreach(_list ${T_LISTS})
    string(REGEX MATCH "^([^=]+)=(.+)$" _matched "${_list}")
    cubbit_content_command(
      OUTPUT ${_dir}/${CMAKE_MATCH_1}.txt
      COMMAND CubbitTool::soundgen --list ${CMAKE_MATCH_2} ${_dir}/${CMAKE_MATCH_1}.txt
      DEPENDS CubbitTool::soundgen ${CMAKE_MATCH_2}
      COMMENT "Generating the sound list ${CMAKE_MATCH_1} of the ${name}")
    list(APPEND _files ${_dir}/${CMAKE_MATCH_1}.txt)
  endforeach()
  foreach(_text ${T_TEXTS})
    string(REGEX MATCH "^([^=]+)=(.+)$" _matched "${_text}")
    configure_file(${CMAKE_MATCH_2} ${_dir}/${CMAKE_MATCH_1} COPYONLY)
  endforeach()
  if(T_WAVES)
    file(STRINGS ${T_WAVES} _wave_lines REGEX "^[A-Za-z0-9_]+:")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${T_WAVES})
    foreach(_line ${_wave_lines})
      string(REGEX MATCH "^([A-Za-z0-9_]+): *(.*)$" _matched "${_line}")
      set(_wave ${CMAKE_MATCH_1})
      string(REPLACE "|" "\n" _spec "${CMAKE_MATCH_2}")
      file(CONFIGURE OUTPUT ${_dir}/waves/${_wave}.txt CONTENT "${_spec}\n")
      cubbit_content_command(
        OUTPUT ${_dir}/${_wave}.wav
        COMMAND CubbitTool::soundgen ${_dir}/waves/${_wave}.txt ${_dir}/${_wave}.wav
        DEPENDS CubbitTool::soundgen ${_dir}/waves/${_wave}.txt
        COMMENT "Generating the sound ${_wave} of the ${name}")
      list(APPEND _files ${_dir}/${_wave}.wav)
    endforeach()
  endif()
  if(T_MAIN)
    cubbit_content_command(
      OUTPUT ${_dir}/${T_TAG}.flm ${_dir}/${T_TAG}.flh
      COMMAND CubbitTool::filmstrip ${T_MAIN} ${_dir}/${T_TAG}.flm
      DEPENDS CubbitTool::filmstrip ${T_MAIN}
      COMMENT "Generating the film strip of the ${name}")
    list(APPEND _files ${_dir}/${T_TAG}.flm)
  endif()
  foreach(_strip ${T_STRIPS})
    string(REGEX MATCH "^([^=]+)=(.+)$" _matched "${_strip}")
    if(NOT _matched)
      message(FATAL_ERROR "cubbit_toy_addon(${name}): STRIPS entry \"${_strip}\" is not <name>=<file>")
    endif()
    cubbit_content_command(
      OUTPUT ${_dir}/${CMAKE_MATCH_1}.flm ${_dir}/${CMAKE_MATCH_1}.flh
      COMMAND CubbitTool::filmstrip ${CMAKE_MATCH_2} ${_dir}/${CMAKE_MATCH_1}.flm
      DEPENDS CubbitTool::filmstrip ${CMAKE_MATCH_2}
      COMMENT "Generating the film strip ${CMAKE_MATCH_1} of the ${name}")
    list(APPEND _files ${_dir}/${CMAKE_MATCH_1}.flm)
  endforeach()
  cubbit_content_command(
    OUTPUT ${_dir}/${T_TAG}_Away.flm ${_dir}/${T_TAG}_Away.flh
    COMMAND CubbitTool::filmstrip ${T_AWAY} ${_dir}/${T_TAG}_Away.flm
    DEPENDS CubbitTool::filmstrip ${T_AWAY}
    COMMENT "Generating the away film strip of the ${name}")
  add_custom_target(${name}_pack_files DEPENDS ${_files})
  set(_file_arg)
  if(T_FILE)
    set(_file_arg FILE ${T_FILE})
  endif()
  cubbit_addon(${name} KIND toy SOURCES ${T_SOURCES} SCRIPT ${_dir}/${_script_name} ${_file_arg})
  add_dependencies(addon_${name}_resources ${name}_pack_files)
endfunction()

# cubbit_ball_data(<text> <folder> <what> <out>): ball animation data built
# from a text (content/animations/NAME/NAME.txt, a figure toy's) with the
# ball data writer into a folder of the program: TAG.bhd and one TAGn.bdt per
# frame group. The tag and the groups are read from the text, which
# reconfigures when it changes; the files' paths go to OUT.
function(cubbit_ball_data text dir what out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text})
  file(STRINGS ${text} _tag REGEX "^[ \t]*tag[ \t]")
  string(REGEX REPLACE "^[ \t]*tag[ \t]+([^ \t#]+).*$" "\\1" _tag "${_tag}")
  file(STRINGS ${text} _groups REGEX "^[ \t]*group([ \t#]|$)")
  list(LENGTH _groups _count)
  if(_tag STREQUAL "" OR _count EQUAL 0)
    message(FATAL_ERROR "${text}: no tag or no frame group")
  endif()
  set(_outputs ${dir}/${_tag}.bhd)
  math(EXPR _last "${_count} - 1")
  foreach(_group RANGE ${_last})
    list(APPEND _outputs ${dir}/${_tag}${_group}.bdt)
  endforeach()
  cubbit_content_command(
    OUTPUT ${_outputs}
    COMMAND CubbitTool::balldata ${text} ${dir}
    DEPENDS CubbitTool::balldata ${text}
    COMMENT "Generating ${what} animations")
  set(${out} ${_outputs} PARENT_SCOPE)
endfunction()

# cubbit_toy_figure(<tag> DATA <balldata.txt> SCRIPT <script.txt> LNZ <file.lnz> [FOLDER <folder>])
# A figure toy's figure in the program folder's "FzlFiles/<folder>" (the
# tag by default): the
# description <tag>.lnz copied as it is, the ball animation data <tag>.bhd
# and one <tag>N.bdt per frame group from DATA (cubbit_ball_data; its tag is
# <tag>) and the script <tag>.scp from SCRIPT (scpasm). The target <tag>_figure makes them.
function(cubbit_toy_figure tag)
  cmake_parse_arguments(F "" "DATA;SCRIPT;LNZ;FOLDER" "" ${ARGN})
  if(F_UNPARSED_ARGUMENTS OR NOT F_DATA OR NOT F_SCRIPT OR NOT F_LNZ)
    message(FATAL_ERROR "cubbit_toy_figure(${tag}): needs DATA, SCRIPT and LNZ")
  endif()
  if(NOT F_FOLDER)
    set(F_FOLDER ${tag})
  endif()
  set(_fig ${CMAKE_BINARY_DIR}/bin/FzlFiles/${F_FOLDER})
  # The data's text names the tag and its frame groups, one .bdt each.
  cubbit_ball_data(${F_DATA} ${_fig} "the ${tag}'s ball" _data)
  if(NOT ${_fig}/${tag}.bhd IN_LIST _data)
    message(FATAL_ERROR "cubbit_toy_figure(${tag}): ${F_DATA} names another tag")
  endif()
  cubbit_content_command(
    OUTPUT ${_fig}/${tag}.scp
    COMMAND CubbitTool::scpasm ${F_SCRIPT} -o ${_fig}/${tag}.scp
    DEPENDS CubbitTool::scpasm ${F_SCRIPT}
    COMMENT "Assembling the ${tag}'s script")
  cubbit_content_command(
    OUTPUT ${_fig}/${tag}.lnz
    COMMAND ${CMAKE_COMMAND} -E copy ${F_LNZ} ${_fig}/${tag}.lnz
    DEPENDS ${F_LNZ}
    COMMENT "Copying the ${tag}'s description")
  add_custom_target(${tag}_figure DEPENDS ${_fig}/${tag}.bhd ${_fig}/${tag}.scp ${_fig}/${tag}.lnz)
endfunction()

# The add-on folders of the build's program folder that only the build
# fills (the player's breed folder is not one of them), as the prune script
# takes them: "<folder>:<extension>" each.
set(CUBBIT_PRUNED_ADDON_FOLDERS "")
foreach(_kind toy clo chest env)
  list(APPEND CUBBIT_PRUNED_ADDON_FOLDERS "${CUBBIT_ADDON_FOLDER_${_kind}}:${_kind}")
endforeach()
set(CUBBIT_PRUNE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PruneStaleAddons.cmake)

function(cubbit_prune_stale_addons)
  set(_program ${CMAKE_BINARY_DIR}/bin)
  set(_folders "${CUBBIT_PRUNED_ADDON_FOLDERS}")
  get_property(_targets GLOBAL PROPERTY CUBBIT_MODULE_TARGETS)
  set(_files "")
  foreach(_target IN LISTS _targets)
    get_target_property(_file ${_target} CUBBIT_MODULE_FILE)
    string(APPEND _files "${_file}\n")
  endforeach()
  set(_list ${CMAKE_BINARY_DIR}/module-files.txt)
  file(CONFIGURE OUTPUT ${_list} CONTENT "${_files}" @ONLY)
  add_custom_target(prune_stale_addons
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${_program} -DMODULES=${_list} "-DFOLDERS=${_folders}"
            -P ${CUBBIT_PRUNE_SCRIPT}
    COMMENT "Removing add-on modules no target makes from ${_program}"
    VERBATIM)
  # Before the build's own modules are (re)built beside them.
  foreach(_target IN LISTS _targets)
    get_target_property(_file ${_target} CUBBIT_MODULE_FILE)
    string(FIND "${_file}" "${_program}/" _at)
    if(_at EQUAL 0)
      add_dependencies(${_target} prune_stale_addons)
    endif()
  endforeach()
endfunction()

function(cubbit_attach_program_pack target)
  get_property(_pack GLOBAL PROPERTY CUBBIT_PROGRAM_PACK)
  if(NOT _pack)
    message(FATAL_ERROR "cubbit_attach_program_pack(${target}): the program pack is not defined yet")
  endif()
  add_dependencies(${target} CubbitProgramPack)
  cubbit_tools_after_link(${target})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_pack})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND CubbitTool::rescomp --attach ${_pack} $<TARGET_FILE:${target}>
    COMMENT "Attaching the program's resources to ${target}")
endfunction()
