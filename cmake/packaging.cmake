# Installing and packaging: the programs, the sample CD qva shows by default, a desktop entry with
# its icon, and the manual pages. `cpack -G DEB` in a build folder makes the Debian package.

install(TARGETS qva qvatool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The sample CD is written by the build; install it as it stands after the sample_cd target.
install(DIRECTORY ${QVA_SAMPLE_CD_DIR}/ DESTINATION ${QVA_SAMPLE_CD_INSTALL_DIR} USE_SOURCE_PERMISSIONS)

foreach(page qva qvatool)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qva.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME qva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Presentation of a CD of language courses, with a sample CD")
set(CPACK_PACKAGE_DESCRIPTION
    "A skinned program that shows a hypertext catalogue of language courses, plays narrated slide\n\
shows whose subtitles highlight the sentence being spoken, and installs and starts course demos,\n\
reading the CD's own data formats. qvatool builds and inspects those files.")
set(CPACK_PACKAGE_CONTACT "QVA Presentation developers <qva@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The shared libraries the programs link decide the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# libcurl is loaded only when a CD names an http address, so the program runs without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4 | libcurl3-gnutls")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
