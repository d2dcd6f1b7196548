# Installation (cmake --install BUILD [--prefix PREFIX]) in the usual prefix
# layout:
#   lib/cubbit/          the program folder: Cubbit, its crash library, the
#                        content (Art, FzlFiles, Resource with the add-ons,
#                        help, baby.dat); read-only at run time
#   bin/cubbit           a link to lib/cubbit/Cubbit
#   share/applications/cubbit.desktop
#   share/icons/hicolor/NxN/apps/cubbit.png
# The program and its add-ons find the crash library by $ORIGIN-relative
# run paths, and nothing installed names the build folder (the web links
# name their pages relative to the program folder). What the player creates is kept under $XDG_DATA_HOME/cubbit
# (Source/Platform/Files/Paths.h), so the player's folders of a build's
# program folder are not installed.
include(GNUInstallDirs)
set(CUBBIT_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/cubbit)
set(_cubbit_bin ${CMAKE_BINARY_DIR}/bin)

install(TARGETS Cubbit RUNTIME DESTINATION ${CUBBIT_INSTALL_PROGRAM_DIR})
install(TARGETS blurtcheck LIBRARY DESTINATION ${CUBBIT_INSTALL_PROGRAM_DIR})
install(FILES ${_cubbit_bin}/baby.dat DESTINATION ${CUBBIT_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${_cubbit_bin}/Art ${_cubbit_bin}/FzlFiles ${_cubbit_bin}/Resource ${_cubbit_bin}/help
  DESTINATION ${CUBBIT_INSTALL_PROGRAM_DIR}
  USE_SOURCE_PERMISSIONS OPTIONAL
  REGEX "/Resource/(Keys|Personalities)$" EXCLUDE
  REGEX "/(Adopted Cubbit|Fuzlo Missing Breedz)$" EXCLUDE)
# The program folder's code modules once more, as targets: installed, their
# run path is the one relative to themselves, without the build's folder.
get_property(_cubbit_code_modules GLOBAL PROPERTY CUBBIT_PROGRAM_CODE_MODULES)
foreach(_module IN LISTS _cubbit_code_modules)
  get_target_property(_folder ${_module} CUBBIT_PROGRAM_SUBFOLDER)
  if(NOT _folder MATCHES "^Resource/(Keys|Personalities)(/|$)")
    install(TARGETS ${_module} LIBRARY DESTINATION ${CUBBIT_INSTALL_PROGRAM_DIR}/${_folder})
  endif()
endforeach()
# The add-on folders are watched from the start, so each exists even when
# no add-on of its kind ships.
install(CODE "
  foreach(_folder Voda Clothes ZedUzozad Area)
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CUBBIT_INSTALL_PROGRAM_DIR}/Resource/\${_folder}\")
  endforeach()")

file(RELATIVE_PATH _cubbit_link_target /prefix/${CMAKE_INSTALL_BINDIR}
  /prefix/${CUBBIT_INSTALL_PROGRAM_DIR}/Cubbit)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${_cubbit_link_target}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/cubbit\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/cubbit\")")

install(FILES ${PROJECT_SOURCE_DIR}/content/desktop/cubbit.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(_size IN LISTS CUBBIT_DESKTOP_ICON_SIZES)
  install(FILES ${CUBBIT_DESKTOP_ICON_DIR}/${_size}/cubbit.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
