# The adoption centre and its door, from content/adoption:
#   Art/Sprites/Adpt/Adpt.flm, AdptDoor.flm and the four icon strips
#   AdptIcon_CatF, _CatM, _DogF, _DogM (.flm and .flh), with the centre's
#   sound list Sounds_Adpt.txt;
#   Art/Sprites/Door/Sounds_Door.txt, the door's sound list.
set(_adpt_src ${CMAKE_CURRENT_SOURCE_DIR}/adoption)
set(_adpt_dir ${CUBBIT_ART_DIR}/Sprites/Adpt)
set(_adpt_outputs)
foreach(_strip Adpt AdptDoor AdptIcon_CatF AdptIcon_CatM AdptIcon_DogF AdptIcon_DogM)
  cubbit_content_command(
    OUTPUT ${_adpt_dir}/${_strip}.flm ${_adpt_dir}/${_strip}.flh
    COMMAND CubbitTool::filmstrip ${_adpt_src}/${_strip}.txt ${_adpt_dir}/${_strip}.flm
    DEPENDS CubbitTool::filmstrip ${_adpt_src}/${_strip}.txt
    COMMENT "Generating the adoption film strip ${_strip}")
  list(APPEND _adpt_outputs ${_adpt_dir}/${_strip}.flm ${_adpt_dir}/${_strip}.flh)
endforeach()
foreach(_list Adpt/Sounds_Adpt Door/Sounds_Door)
  get_filename_component(_name ${_list} NAME)
  get_filename_component(_folder ${_list} DIRECTORY)
  set(_out ${CUBBIT_ART_DIR}/Sprites/${_list}.txt)
  cubbit_content_command(
    OUTPUT ${_out}
    COMMAND CubbitTool::soundgen --list ${_adpt_src}/${_name}.txt ${_out}
    DEPENDS CubbitTool::soundgen ${_adpt_src}/${_name}.txt
    COMMENT "Generating the sound list ${_name}")
  list(APPEND _adpt_outputs ${_out})
endforeach()
add_custom_target(starter_adoption DEPENDS ${_adpt_outputs})
add_dependencies(starter_content starter_adoption)
