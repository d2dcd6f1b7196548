# The decorations and closets of the house's own rooms, from rooms/art/, into
# Art/Sprites/Area/<Room>/ (program path "\Art\Sprites\Area\<Room>\"):
#   Playroom/Playroom_Wind.flm, Playroom_Static_Window.flm,
#     Playroom_Closet.flm, Playroom_Closet_Buttons.flm,
#     Sounds_Area_Playroom_Window.txt
#   Nursery/Nursery_Space_Mobile.flm, Nursery_R_Wind.flm, Nursery_L_Wind.flm,
#     Nursery_Closet.flm, Nursery_Closet_Buttons.flm,
#     Sounds_Area_Nursery_Window.txt (the crib's are CabnCrib.cmake's)
#   Attic/Attic_Window.flm, Attic_Closet.flm, Attic_Closet_Buttons.flm,
#     Sounds_Area_Attic_Window.txt
#   Garbstow/Changeroom_*.flm, ChangeRoom_Mirror.flm (one each of
#     rooms/art/Garbstow/), Sounds_Area_Garbstow_Window.txt and the waves
#     of Garbstow/Sounds/; the room's footsteps in FzlFiles/{Cat,Dog,Baby}
#   Kitchen/Kitchen_*.flm (one each of rooms/art/Kitchen/), the lists
#     Sounds_Area_Kitchen_*.txt and the waves Sounds/*.wav
# The buttons and the nursery's two windows share one description each
# (*.txt.in), filled in per room or side. Every strip is drawn on the room's
# 1024 x 768 canvas, so its frames lie where the room's furniture is painted
# (rooms/<room>.txt).
set(_roomart_src ${CMAKE_CURRENT_SOURCE_DIR}/rooms/art)
set(_roomart_gen ${CMAKE_CURRENT_BINARY_DIR}/roomart)
set(_roomart_outputs)
# cubbit_roomart_strip(SOURCE ROOM NAME): SOURCE becomes
# Art/Sprites/Area/ROOM/NAME.flm and .flh.
function(cubbit_roomart_strip _source _room _name)
  set(_dir ${CUBBIT_ART_DIR}/Sprites/Area/${_room})
  cubbit_content_command(
    OUTPUT ${_dir}/${_name}.flm ${_dir}/${_name}.flh
    COMMAND CubbitTool::filmstrip ${_source} ${_dir}/${_name}.flm
    DEPENDS CubbitTool::filmstrip ${_source}
    COMMENT "Generating the room film strip ${_name}")
  set(_roomart_outputs ${_roomart_outputs} ${_dir}/${_name}.flm ${_dir}/${_name}.flh PARENT_SCOPE)
endfunction()
function(cubbit_roomart_window_sounds _room)
  set(_dir ${CUBBIT_ART_DIR}/Sprites/Area/${_room})
  set(_out ${_dir}/Sounds_Area_${_room}_Window.txt)
  cubbit_content_command(
    OUTPUT ${_out}
    COMMAND CubbitTool::soundgen --list ${_roomart_src}/Sounds_Window.txt ${_out}
    DEPENDS CubbitTool::soundgen ${_roomart_src}/Sounds_Window.txt
    COMMENT "Generating the window sound list of the ${_room}")
  set(_roomart_outputs ${_roomart_outputs} ${_out} PARENT_SCOPE)
endfunction()
# The closet buttons of ROOM at x X, the up arrow at UPY, the down at DOWNY.
function(cubbit_roomart_buttons _room _x _upy _downy)
  set(ROOM ${_room})
  set(X ${_x})
  set(UPY ${_upy})
  set(DOWNY ${_downy})
  math(EXPR UPY1 "${_upy} + 1")
  math(EXPR DOWNY1 "${_downy} - 1")
  configure_file(${_roomart_src}/Closet_Buttons.txt.in ${_roomart_gen}/${_room}_Closet_Buttons.txt @ONLY)
  cubbit_roomart_strip(${_roomart_gen}/${_room}_Closet_Buttons.txt ${_room} ${_room}_Closet_Buttons)
  set(_roomart_outputs ${_roomart_outputs} PARENT_SCOPE)
endfunction()
# A nursery window of SIDE (R or L) from x L to x R.
function(cubbit_roomart_nursery_window _side _l _r)
  set(SIDE ${_side})
  set(L ${_l})
  set(R ${_r})
  math(EXPR L6 "${_l} + 6")
  math(EXPR L10 "${_l} + 10")
  math(EXPR L16 "${_l} + 16")
  math(EXPR L24 "${_l} + 24")
  math(EXPR R6 "${_r} - 6")
  math(EXPR R16 "${_r} - 16")
  math(EXPR C "(${_l} + ${_r}) / 2")
  configure_file(${_roomart_src}/Nursery_Wind.txt.in ${_roomart_gen}/Nursery_${_side}_Wind.txt @ONLY)
  cubbit_roomart_strip(${_roomart_gen}/Nursery_${_side}_Wind.txt Nursery Nursery_${_side}_Wind)
  set(_roomart_outputs ${_roomart_outputs} PARENT_SCOPE)
endfunction()

cubbit_roomart_strip(${_roomart_src}/Playroom_Wind.txt Playroom Playroom_Wind)
cubbit_roomart_strip(${_roomart_src}/Playroom_Static_Window.txt Playroom Playroom_Static_Window)
cubbit_roomart_strip(${_roomart_src}/Playroom_Closet.txt Playroom Playroom_Closet)
# The playroom's buttons stand on the closet's left post: just right of the
# closet the toy chest a new installation sets out would cover them.
cubbit_roomart_buttons(Playroom 35 140 440)
cubbit_roomart_window_sounds(Playroom)

cubbit_roomart_strip(${_roomart_src}/Nursery_Space_Mobile.txt Nursery Nursery_Space_Mobile)
cubbit_roomart_strip(${_roomart_src}/Nursery_Closet.txt Nursery Nursery_Closet)
cubbit_roomart_buttons(Nursery 514 170 238)
cubbit_roomart_nursery_window(L 560 680)
cubbit_roomart_nursery_window(R 872 992)
cubbit_roomart_window_sounds(Nursery)

cubbit_roomart_strip(${_roomart_src}/Attic_Window.txt Attic Attic_Window)
cubbit_roomart_strip(${_roomart_src}/Attic_Closet.txt Attic Attic_Closet)
cubbit_roomart_buttons(Attic 886 270 470)
cubbit_roomart_window_sounds(Attic)

# The dressing room's closets, their buttons, the medicine cabinet with its
# doors, the diaper bin and the mirror (rooms/art/Garbstow/), and the sound
# list of the bin and the doors.
file(GLOB _garbstow_strips CONFIGURE_DEPENDS ${_roomart_src}/Garbstow/Change*.txt)
foreach(_strip ${_garbstow_strips})
  get_filename_component(_strip_name ${_strip} NAME_WE)
  cubbit_roomart_strip(${_strip} Garbstow ${_strip_name})
endforeach()
set(_garbstow_sounds ${CUBBIT_ART_DIR}/Sprites/Area/Garbstow/Sounds_Area_Garbstow_Window.txt)
cubbit_content_command(
  OUTPUT ${_garbstow_sounds}
  COMMAND CubbitTool::soundgen --list ${_roomart_src}/Garbstow/Sounds_Window.txt ${_garbstow_sounds}
  DEPENDS CubbitTool::soundgen ${_roomart_src}/Garbstow/Sounds_Window.txt
  COMMENT "Generating the sound list of the dressing room's bin and doors")
list(APPEND _roomart_outputs ${_garbstow_sounds})
# The waves the dressing room's two lists name, loose files of the program
# folder drawn from starter sounds (sounds/<source>.txt): the footsteps and
# landings of cats, dogs and babies, and the bin's and the doors' lid and
# birds. "<file>:<source>" each.
set(_garbstow_waves)
foreach(_n 1 3 5 6 7)
  list(APPEND _garbstow_waves FzlFiles/Cat/Sharedsnd/all/newcatfoot${_n}:floor_tap)
endforeach()
foreach(_n 1 2 3 4 5)
  list(APPEND _garbstow_waves FzlFiles/Cat/Sharedsnd/all/catlanding${_n}:ground_pat
       FzlFiles/Dog/Sharedsnd/all/newdogfoot${_n}:floor_knock FzlFiles/Dog/Sharedsnd/all/doglanding${_n}:ground_thud)
endforeach()
foreach(_n 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15)
  list(APPEND _garbstow_waves FzlFiles/Baby/Shared/diaper${_n}:footstep)
endforeach()
foreach(_n 1 2 3 4)
  list(APPEND _garbstow_waves FzlFiles/Baby/Shared/diapersquish${_n}:footstep_scuff)
endforeach()
list(APPEND _garbstow_waves Art/Sprites/Area/Garbstow/Sounds/grbw_windowopen:squeak
     Art/Sprites/Area/Garbstow/Sounds/grbw_windowclose:plastic_clack)
foreach(_n 03 18 19)
  list(APPEND _garbstow_waves Art/Sprites/Area/Garbstow/Sounds/grbw_birdschirp${_n}:warble)
endforeach()
foreach(_n 23 24 25 26 27 28 29 30 31 32)
  list(APPEND _garbstow_waves Art/Sprites/Area/Garbstow/Sounds/grbw_birdschirping${_n}:chime)
endforeach()
foreach(_entry ${_garbstow_waves})
  string(REPLACE ":" ";" _parts ${_entry})
  list(GET _parts 0 _file)
  list(GET _parts 1 _source)
  set(_wave ${CMAKE_BINARY_DIR}/bin/${_file}.wav)
  get_filename_component(_wave_dir ${_wave} DIRECTORY)
  cubbit_content_command(
    OUTPUT ${_wave}
    COMMAND CubbitTool::soundgen ${CMAKE_CURRENT_SOURCE_DIR}/sounds/${_source}.txt ${_wave}
    DEPENDS CubbitTool::soundgen ${CMAKE_CURRENT_SOURCE_DIR}/sounds/${_source}.txt
    COMMENT "Generating the dressing room's ${_file}.wav")
  list(APPEND _roomart_outputs ${_wave})
endforeach()

# The kitchen's doors, containers, microwave, windows, faucets and water
# (rooms/art/Kitchen/Kitchen_*.txt), the sound lists of its decorations and
# its waves, made by the sound writer into Art/Sprites/Area/Kitchen/Sounds
# (rooms/art/Kitchen/sounds/).
file(GLOB _kitchen_strips CONFIGURE_DEPENDS ${_roomart_src}/Kitchen/Kitchen_*.txt)
foreach(_strip ${_kitchen_strips})
  get_filename_component(_strip_name ${_strip} NAME_WE)
  cubbit_roomart_strip(${_strip} Kitchen ${_strip_name})
endforeach()
set(_kitchen_dir ${CUBBIT_ART_DIR}/Sprites/Area/Kitchen)
file(GLOB _kitchen_lists CONFIGURE_DEPENDS ${_roomart_src}/Kitchen/Sounds_*.txt)
foreach(_list ${_kitchen_lists})
  get_filename_component(_list_name ${_list} NAME)
  cubbit_content_command(
    OUTPUT ${_kitchen_dir}/${_list_name}
    COMMAND CubbitTool::soundgen --list ${_list} ${_kitchen_dir}/${_list_name}
    DEPENDS CubbitTool::soundgen ${_list}
    COMMENT "Generating the kitchen's sound list ${_list_name}")
  list(APPEND _roomart_outputs ${_kitchen_dir}/${_list_name})
endforeach()
file(GLOB _kitchen_waves CONFIGURE_DEPENDS ${_roomart_src}/Kitchen/sounds/*.txt)
foreach(_wave ${_kitchen_waves})
  get_filename_component(_wave_name ${_wave} NAME_WE)
  cubbit_content_command(
    OUTPUT ${_kitchen_dir}/Sounds/${_wave_name}.wav
    COMMAND CubbitTool::soundgen ${_wave} ${_kitchen_dir}/Sounds/${_wave_name}.wav
    DEPENDS CubbitTool::soundgen ${_wave}
    COMMENT "Generating the kitchen's sound ${_wave_name}")
  list(APPEND _roomart_outputs ${_kitchen_dir}/Sounds/${_wave_name}.wav)
endforeach()

add_custom_target(starter_roomart DEPENDS ${_roomart_outputs})
add_dependencies(starter_content starter_roomart)
