# The cabinet with doors and the nursery's crib:
#   Art/Sprites/Area/Furniture/Furniture_Cabn.flm, .flh   furniture/Cabn.txt
#   Art/Sprites/Area/Furniture/Sounds_Cabn.txt            its sound list
#   Art/Sprites/Area/Nursery/Nursery_Crib.flm, .flh       furniture/Crib.txt
#   Art/Sprites/Area/Nursery/Sounds_Area_Nursery_Crib.txt the crib's sounds
set(_cabncrib_src ${CMAKE_CURRENT_SOURCE_DIR}/furniture)
set(_cabncrib_outputs)
# cubbit_cabncrib_strip(SOURCE FOLDER NAME): SOURCE.txt becomes
# Art/Sprites/FOLDER/NAME.flm and .flh.
function(cubbit_cabncrib_strip _source _folder _name)
  set(_dir ${CUBBIT_ART_DIR}/Sprites/${_folder})
  cubbit_content_command(
    OUTPUT ${_dir}/${_name}.flm ${_dir}/${_name}.flh
    COMMAND CubbitTool::filmstrip ${_cabncrib_src}/${_source}.txt ${_dir}/${_name}.flm
    DEPENDS CubbitTool::filmstrip ${_cabncrib_src}/${_source}.txt
    COMMENT "Generating the film strip ${_name}")
  set(_cabncrib_outputs ${_cabncrib_outputs} ${_dir}/${_name}.flm ${_dir}/${_name}.flh PARENT_SCOPE)
endfunction()
function(cubbit_cabncrib_sounds _source _folder _name)
  set(_dir ${CUBBIT_ART_DIR}/Sprites/${_folder})
  cubbit_content_command(
    OUTPUT ${_dir}/${_name}.txt
    COMMAND CubbitTool::soundgen --list ${_cabncrib_src}/${_source}.txt ${_dir}/${_name}.txt
    DEPENDS CubbitTool::soundgen ${_cabncrib_src}/${_source}.txt
    COMMENT "Generating the sound list ${_name}")
  set(_cabncrib_outputs ${_cabncrib_outputs} ${_dir}/${_name}.txt PARENT_SCOPE)
endfunction()
cubbit_cabncrib_strip(Cabn Area/Furniture Furniture_Cabn)
cubbit_cabncrib_sounds(Sounds_Cabn Area/Furniture Sounds_Cabn)
cubbit_cabncrib_strip(Crib Area/Nursery Nursery_Crib)
cubbit_cabncrib_sounds(Sounds_Crib Area/Nursery Sounds_Area_Nursery_Crib)
add_custom_target(starter_cabncrib DEPENDS ${_cabncrib_outputs})
add_dependencies(starter_content starter_cabncrib)
