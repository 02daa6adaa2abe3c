# Installation (cmake --install, DESTDIR and --prefix honoured) and the Debian package (make deb).
#   <prefix>/bin/                              the two programs and quandle-trim
#   <prefix>/share/<program>/                  setting.ini (the default), languages/, images/, help/
#   <prefix>/share/applications/<program>.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/<program>.png   (when res/<prog>/icons/ has them)
#   <prefix>/share/man/man1/quandle-trim.1.gz
# An installed program reads its files from share/<program>/ and keeps the user's setting.ini in
# $XDG_CONFIG_HOME/<program>/ (app/settings_file.h).
include(GNUInstallDirs)

install(TARGETS quandle-sound-trimmer quandle-clip-trimmer quandle-trim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUANDLE_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

foreach(prog sound clip)
  set(name quandle-${prog}-trimmer)
  set(src ${CMAKE_SOURCE_DIR}/res/${prog})
  set(share ${CMAKE_INSTALL_DATADIR}/${name})
  install(FILES ${src}/setting.ini DESTINATION ${share})
  install(DIRECTORY ${src}/languages DESTINATION ${share} FILES_MATCHING PATTERN "*.ini")
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/common/images/ ${src}/images/ DESTINATION ${share}/images)
  if(EXISTS ${src}/help)
    install(DIRECTORY ${src}/help DESTINATION ${share})
  endif()
  install(FILES ${src}/desktop/${name}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  file(GLOB icons ${src}/icons/app-*.png)
  foreach(icon IN LISTS icons)
    string(REGEX REPLACE ".*/app-([0-9]+)\\.png$" "\\1" size ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${name}.png)
  endforeach()
endforeach()

# make deb: one package with both programs and quandle-trim. Its dependencies come from the
# binaries (dpkg-shlibdeps), so the package installs with apt on a fresh Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quandle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quandle")
set(CPACK_PACKAGE_CONTACT "Quandle developers <dev@quandle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut and join audio and video files")
set(CPACK_PACKAGE_DESCRIPTION
    "Quandle Sound Trimmer cuts a range out of an audio file and joins audio files into one MP3. Quandle Clip Trimmer does the same for video, copying the packets or re-encoding them. quandle-trim is the same engine on the command line.")
# Qt loads its X11 platform plugin at run time, so no binary names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
