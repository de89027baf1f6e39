# `cmake --install` and the Debian package (`cpack -G DEB`): the program, its assets, what puts it in the
# desktop's menu and in software centres. The program goes in stripped; its debug information goes apart,
# under lib/debug/.build-id/, where Debian's debuggers find it by the program's build id.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tunas)

target_link_options(tunas PRIVATE LINKER:--build-id=sha1)
set(TUNAS_SPLIT_DIR ${CMAKE_BINARY_DIR}/split-debug)
if(CMAKE_OBJCOPY AND CMAKE_READELF)
  add_custom_command(
    TARGET tunas POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tunas> -DOUT=${TUNAS_SPLIT_DIR} -DOBJCOPY=${CMAKE_OBJCOPY}
            -DREADELF=${CMAKE_READELF} -P ${CMAKE_SOURCE_DIR}/desktop/split_debug.cmake
    COMMENT "Splitting the debug information off tunas"
    VERBATIM)
  install(PROGRAMS ${TUNAS_SPLIT_DIR}/bin/tunas DESTINATION ${CMAKE_INSTALL_BINDIR})
  # lib/debug, not the multiarch library folder: the debuggers look there.
  install(DIRECTORY ${TUNAS_SPLIT_DIR}/debug/ DESTINATION lib/debug COMPONENT dbgsym)
else()
  install(TARGETS tunas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tunas/assets)
install(FILES desktop/tunas.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 192 512)
  install(FILES web/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tunas.png)
endforeach()
configure_file(desktop/tunas.metainfo.xml.in ${CMAKE_BINARY_DIR}/generated/id.tunas.belajar.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/id.tunas.belajar.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES docs/credits.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: tunas_VERSION_ARCH.deb, and its debug information in tunas-dbgsym_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunas)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "learning app for young children, in Indonesian")
set(CPACK_COMPONENT_TUNAS_DESCRIPTION
    "learning app for young children, in Indonesian
Picture cards that speak Indonesian words, listening quizzes, a colouring book, letter and number
tracing and children's songs, for children of three to six.")
set(CPACK_PACKAGE_CONTACT "The Tunas developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tunas dbgsym)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_TUNAS_PACKAGE_NAME tunas)
# The libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_TUNAS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_NAME tunas-dbgsym)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_DEPENDS "tunas (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DBGSYM_DESCRIPTION "debug symbols for tunas")
include(CPack)
