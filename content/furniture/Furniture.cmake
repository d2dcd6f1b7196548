# The furniture demo room's content, all into Art/Sprites/Area/Furniture
# (program path "\Art\Sprites\Area\Furniture\"):
#   FurnitureRoom.bmp, .srf   the room's background and surface map, from
#                             furniture/furnitureroom.txt;
#   Door, Window, Drawer,     the room's decorations' film strips (.flm and
#   Clock, Mobile             .flh), one furniture/<Name>.txt each;
#   RoomWindow                the rooms demo's window in the playroom's wall
#                             (furniture/RoomWindow.txt);
#   Sounds_Door.txt           the sound list the door, drawer and sash play,
#                             and the rooms demo's window.
set(_furniture_src ${CMAKE_CURRENT_SOURCE_DIR}/furniture)
set(_furniture_dir ${CUBBIT_ART_DIR}/Sprites/Area/Furniture)
set(_furniture_outputs)
foreach(_strip Door Window Drawer Clock Mobile RoomWindow)
  cubbit_content_command(
    OUTPUT ${_furniture_dir}/${_strip}.flm ${_furniture_dir}/${_strip}.flh
    COMMAND CubbitTool::filmstrip ${_furniture_src}/${_strip}.txt ${_furniture_dir}/${_strip}.flm
    DEPENDS CubbitTool::filmstrip ${_furniture_src}/${_strip}.txt
    COMMENT "Generating the furniture film strip ${_strip}")
  list(APPEND _furniture_outputs ${_furniture_dir}/${_strip}.flm ${_furniture_dir}/${_strip}.flh)
endforeach()
cubbit_content_command(
  OUTPUT ${_furniture_dir}/FurnitureRoom.bmp ${_furniture_dir}/FurnitureRoom.srf
  COMMAND CubbitTool::roompicture ${_furniture_src}/furnitureroom.txt ${CUBBIT_ART_DIR}/palette.bmp
    ${_furniture_dir}/FurnitureRoom.bmp
  COMMAND CubbitTool::surfacemap ${_furniture_src}/furnitureroom.txt ${_furniture_dir}/FurnitureRoom.srf
  DEPENDS CubbitTool::roompicture CubbitTool::surfacemap ${_furniture_src}/furnitureroom.txt ${CUBBIT_ART_DIR}/palette.bmp
  COMMENT "Drawing the furniture demo room")
cubbit_content_command(
  OUTPUT ${_furniture_dir}/Sounds_Door.txt
  COMMAND CubbitTool::soundgen --list ${_furniture_src}/Sounds_Door.txt ${_furniture_dir}/Sounds_Door.txt
  DEPENDS CubbitTool::soundgen ${_furniture_src}/Sounds_Door.txt
  COMMENT "Generating the sound list of the furniture")
list(APPEND _furniture_outputs ${_furniture_dir}/FurnitureRoom.bmp ${_furniture_dir}/FurnitureRoom.srf
  ${_furniture_dir}/Sounds_Door.txt)
add_custom_target(starter_furniture DEPENDS ${_furniture_outputs})
add_dependencies(starter_content starter_furniture)
