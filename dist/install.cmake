# install.cmake -- what `cmake --install` puts where, and the Debian package CPack builds from it.
set(SKYHOOK_VERSION ${PROJECT_VERSION})
set(SKYHOOK_APP_ID org.example.SkyhookTower)

# Debian keeps games apart from other programs (/usr/games, /usr/local/games, both on its default
# PATH); -DCMAKE_INSTALL_BINDIR=bin puts the executable with the rest.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Where the executable goes, under the prefix")
include(GNUInstallDirs)

# Debian wants manual pages and changelogs compressed, with no time stamp in the gzip header.
find_program(SKYHOOK_GZIP gzip REQUIRED)
set(SKYHOOK_MANPAGE ${CMAKE_BINARY_DIR}/dist/skyhook.6.gz)
set(SKYHOOK_CHANGELOG ${CMAKE_BINARY_DIR}/dist/changelog.gz)
foreach(pair "skyhook.6;${SKYHOOK_MANPAGE}" "changelog;${SKYHOOK_CHANGELOG}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND sh -c "${SKYHOOK_GZIP} -9 -n -c '${CMAKE_SOURCE_DIR}/dist/${source}' > '${compressed}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endforeach()
add_custom_target(skyhook_dist_files ALL DEPENDS ${SKYHOOK_MANPAGE} ${SKYHOOK_CHANGELOG})

install(TARGETS skyhook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/${SKYHOOK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${SKYHOOK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB SKYHOOK_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/graphics/icons/*.png)
foreach(icon ${SKYHOOK_ICONS})
  get_filename_component(size ${icon} NAME_WE)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SKYHOOK_APP_ID}.png)
endforeach()
install(FILES ${SKYHOOK_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licence goes where Debian looks for it, beside the changelog.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${SKYHOOK_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The .deb: its library dependencies are worked out by dpkg-shlibdeps from the executable itself,
# so they never go stale.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyhook)
set(CPACK_PACKAGE_VERSION ${SKYHOOK_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skyhook Tower authors")
set(CPACK_PACKAGE_CONTACT "The Skyhook Tower authors <hi@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade climbing game with a hook on a wire")
set(CPACK_PACKAGE_DESCRIPTION "A small single-player arcade climbing game. A climber stands at the foot of a
tall shaft of brick ledges. Aim the launcher dial with the mouse and fire a
hook on a wire: it flies straight, rebounds off the walls, catches the first
ledge it touches and yanks the climber up. Every launch builds a new tower.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What SDL opens only at run time, so that dpkg-shlibdeps cannot see it: on Wayland the frame is shown
# through EGL and GLES (Mesa's drivers, software where there is no GPU), and the title bar is drawn by
# libdecor's plugin where the compositor draws none (GNOME). Without them the game still plays, on X11
# or undecorated.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgles2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
include(CPack)
