# The sounds a package carries as WAV resources, made by soundgen from a
# description written here (tools/soundgen/SoundGen.h): one kind of noise
# per name, varied by a seed and a pitch.
#
# cubbit_package_sound(<files var> <pack dir> <wave name> <kind> <seed> <pitch>)
#   Writes <pack dir>/<wave name>.wav from a description of the kind and
#   appends the wave to the list in <files var>. Kinds:
#     thud    a soft knock on a floor (a box or jar landing);
#     rattle  things shaken in a box (a box picked up);
#     clink   glazed pottery touching (a jar landing or picked up);
#     slosh   milk moving in a bottle;
#     pop     a teat popping out of a mouth.
function(cubbit_package_sound files pack name kind seed pitch)
  set(_desc ${CMAKE_CURRENT_BINARY_DIR}/sounds/${name}.txt)
  math(EXPR _high "${pitch} * 3")
  math(EXPR _low "${pitch} / 2")
  if(kind STREQUAL "thud")
    set(_text "rate 11025\nencoding pcm\nnoise 0.12 amp 0.5 seed ${seed} env 0.002 0.04 0.2 0.06\nlayer\nsweep ${pitch} ${_low} 0.1 amp 0.4 wave sine env 0.002 0.05 0.2 0.04\n")
  elseif(kind STREQUAL "rattle")
    set(_text "rate 11025\nencoding pcm\nnoise 0.04 amp 0.35 seed ${seed} env 0.001 0.02 0.1 0.02\nsilence 0.03\nnoise 0.05 amp 0.3 seed ${seed}1 env 0.001 0.02 0.1 0.02\nsilence 0.02\nnoise 0.04 amp 0.25 seed ${seed}2 env 0.001 0.02 0.1 0.02\n")
  elseif(kind STREQUAL "clink")
    set(_text "rate 11025\nencoding pcm\ntone ${pitch} 0.18 amp 0.35 wave triangle env 0.001 0.03 0.3 0.12\nlayer\ntone ${_high} 0.1 amp 0.15 wave sine env 0.001 0.02 0.2 0.06\nlayer\nnoise 0.03 amp 0.2 seed ${seed} env 0.001 0.01 0.1 0.01\n")
  elseif(kind STREQUAL "slosh")
    set(_text "rate 11025\nencoding pcm\nnoise 0.2 amp 0.25 seed ${seed} env 0.03 0.08 0.4 0.08\nlayer\nsweep ${pitch} ${_low} 0.2 amp 0.15 wave sine vibrato 9 0.3 env 0.02 0.05 0.3 0.1\n")
  elseif(kind STREQUAL "pop")
    set(_text "rate 11025\nencoding pcm\nsweep ${_low} ${_high} 0.06 amp 0.5 wave sine env 0.001 0.02 0.3 0.03\nlayer\nnoise 0.02 amp 0.3 seed ${seed} env 0.001 0.005 0.1 0.01\n")
  else()
    message(FATAL_ERROR "cubbit_package_sound: unknown kind ${kind}")
  endif()
  file(CONFIGURE OUTPUT ${_desc} CONTENT "# ${name}: a ${kind} (written by PackageSounds.cmake)\n${_text}")
  cubbit_content_command(
    OUTPUT ${pack}/${name}.wav
    COMMAND CubbitTool::soundgen ${_desc} ${pack}/${name}.wav
    DEPENDS CubbitTool::soundgen ${_desc}
    COMMENT "Generating the sound ${name}")
  set(${files} ${${files}} ${pack}/${name}.wav PARENT_SCOPE)
endfunction()
