# Kelmarin as a desktop application: what `cmake --install` puts where, the
# Debian package CPack builds from it, and the checks that the desktop files
# and the package are sound.
include(GNUInstallDirs)

set(KELMARIN_APP_ID de.kelmarin.Kelmarin)
set(KELMARIN_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${PROJECT_BINARY_DIR}/tools)

# The PNG icons are painted by the same code as the window icon, so the menu
# and the title bar show the same eye.  The SVG is drawn to match.
set(KELMARIN_ICON_SIZES 32 48 64 128)
set(icon_arguments)
set(icon_files)
set(icon_folders)
foreach(size IN LISTS KELMARIN_ICON_SIZES)
  set(folder ${PROJECT_BINARY_DIR}/data/icons/${size}x${size})
  list(APPEND icon_folders ${folder})
  list(APPEND icon_files ${folder}/${KELMARIN_APP_ID}.png)
  list(APPEND icon_arguments ${size} ${folder}/${KELMARIN_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folders}
  COMMAND eye_icon_png ${icon_arguments}
  DEPENDS eye_icon_png
  COMMENT "Painting the eye icon for the icon theme"
  VERBATIM)
add_custom_target(kelmarin_icons ALL DEPENDS ${icon_files})

# Debian keeps games apart from other programs, in games/ under the prefix:
# /usr/games from the package, /usr/local/games (both on Debian's PATH for
# users), ~/.local/games.
set(KELMARIN_INSTALL_GAMESDIR games)
install(TARGETS kelmarin RUNTIME DESTINATION ${KELMARIN_INSTALL_GAMESDIR})
install(FILES ${KELMARIN_DATA_DIR}/${KELMARIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The installed menu entry starts the game by its full path, since not every
# desktop session has the games folder on its PATH (one started by systemd
# has neither /usr/games nor ~/.local/games).  The prefix is known only while
# installing (cmake --install --prefix, or /usr for the package), so a script
# run then writes it into the entry.
string(CONFIGURE [=[
set(game "${CMAKE_INSTALL_PREFIX}/@KELMARIN_INSTALL_GAMESDIR@/kelmarin")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications/@KELMARIN_APP_ID@.desktop")
# A path with a blank or a character the Exec key reserves is quoted, with
# the backslashes the desktop entry format wants inside quotes.
if(NOT game MATCHES "^[A-Za-z0-9_./+-]+$")
  string(REPLACE "\\" "\\\\\\\\" game "${game}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\\\${special}" game "${game}")
  endforeach()
  string(REPLACE "%" "%%" game "${game}")
  set(game "\"${game}\"")
endif()
file(READ "${entry}" text)
if(NOT text MATCHES "\nExec=kelmarin\n")
  message(FATAL_ERROR "${entry} has no line Exec=kelmarin to name the installed game in")
endif()
string(REPLACE "\nExec=kelmarin\n" "\nExec=${game}\n" text "${text}")
file(WRITE "${entry}" "${text}")
]=] menu_entry_script @ONLY)
file(WRITE ${PROJECT_BINARY_DIR}/KelmarinMenuEntry.cmake "${menu_entry_script}")
install(SCRIPT ${PROJECT_BINARY_DIR}/KelmarinMenuEntry.cmake)
install(FILES ${KELMARIN_DATA_DIR}/${KELMARIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KELMARIN_DATA_DIR}/icons/${KELMARIN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS KELMARIN_ICON_SIZES)
  install(FILES ${PROJECT_BINARY_DIR}/data/icons/${size}x${size}/${KELMARIN_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page (German, as the game) and the changelog, compressed as
# Debian wants them: gzip -9, without name and time stamp, so that every
# build gives the same bytes.
find_program(KELMARIN_GZIP gzip REQUIRED)
set(doc_folder ${PROJECT_BINARY_DIR}/data/doc)
set(manual_page ${doc_folder}/kelmarin.6.gz)
set(changelog ${doc_folder}/changelog.gz)
add_custom_command(
  OUTPUT ${manual_page} ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${KELMARIN_DATA_DIR}/kelmarin.6 ${KELMARIN_DATA_DIR}/changelog ${doc_folder}
  COMMAND ${KELMARIN_GZIP} -9nf ${doc_folder}/kelmarin.6 ${doc_folder}/changelog
  DEPENDS ${KELMARIN_DATA_DIR}/kelmarin.6 ${KELMARIN_DATA_DIR}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(kelmarin_docs ALL DEPENDS ${manual_page} ${changelog})
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The changelog's latest entry is the version being built; a new version
# without its entry would ship last version's notes.
file(STRINGS ${KELMARIN_DATA_DIR}/changelog changelog_head LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELMARIN_DATA_DIR}/changelog)
string(REGEX MATCH "^kelmarin \\(([^)]*)\\)" changelog_head "${changelog_head}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "data/changelog's latest entry is for version '${CMAKE_MATCH_1}', the project is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top")
endif()
# A native Debian package's changelog is changelog.gz; copyright is the
# machine-readable licence file.
set(KELMARIN_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/kelmarin)
install(FILES ${changelog} ${KELMARIN_DATA_DIR}/copyright DESTINATION ${KELMARIN_INSTALL_DOCDIR})

# ---- The Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelmarin-Team")
set(CPACK_PACKAGE_CONTACT "Kelmarin-Team <kelmarin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-search puzzles from your own words")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelmarin hides up to twenty words that you type in a field of letters\n\
of a size you choose, and you find them again by clicking their letters.\n\
Everything the player sees is in German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelmarin-Team <kelmarin@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The title font; without it Qt falls back to the default sans-serif font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comic-neue")
# On a Wayland desktop the game runs through XWayland unless Qt's Wayland
# plugin is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# Qt's own buttons and menus are German only with Qt's German catalogue,
# which the game loads at run time, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The library dependencies always come from dpkg-shlibdeps (package dpkg-dev), which
# reads the libraries the game really links and the lowest versions that have
# the symbols it uses; libqt6gui6 also carries the X11 (xcb) platform plugin.
# Without dpkg-shlibdeps CPack quietly leaves Depends empty (and without file
# it stops with a message that names no package), so the check below, run by
# cpack itself, stops first and says what to install: a package's
# dependencies must not depend on what happened to be installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackDependencyTools.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} [=[
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KELMARIN_SHLIBDEPS dpkg-shlibdeps)
  find_program(KELMARIN_FILE file)
  if(NOT KELMARIN_SHLIBDEPS OR NOT KELMARIN_FILE)
    message(FATAL_ERROR "The Debian package takes its dependencies from dpkg-shlibdeps, which needs "
                        "dpkg-dev and file: scripts/install-deps.sh package installs them.")
  endif()
endif()
]=])
include(CPack)

# ---- Checks ----
if(BUILD_TESTING)
  # A check whose tool is missing fails and says how to get the tool, rather
  # than passing without having looked.
  function(kelmarin_tool_test name program)
    find_program(KELMARIN_${name}_TOOL ${program})
    if(KELMARIN_${name}_TOOL)
      add_test(NAME ${name} COMMAND ${KELMARIN_${name}_TOOL} ${ARGN})
    else()
      add_test(NAME ${name}
               COMMAND sh -c "echo '${program} is missing: run scripts/install-deps.sh test' >&2; exit 1")
    endif()
  endfunction()

  kelmarin_tool_test(desktop_file_valid desktop-file-validate
                     ${KELMARIN_DATA_DIR}/${KELMARIN_APP_ID}.desktop)
  # desktop-file-validate exits 0 on hints and warnings; we want none either.
  set_tests_properties(desktop_file_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning|hint")

  # Strictly, with what each release's validator must be allowed to pass
  # (see the script), and failing with how to get the validator if it is missing.
  find_program(KELMARIN_APPSTREAMCLI appstreamcli)
  set(validate_metainfo ${PROJECT_SOURCE_DIR}/scripts/validate-metainfo.sh)
  add_test(NAME metainfo_valid COMMAND ${validate_metainfo} ${KELMARIN_DATA_DIR}/${KELMARIN_APP_ID}.metainfo.xml)

  # The installed tree as a software centre reads it: the metainfo file finds
  # the .desktop file it names.
  if(KELMARIN_APPSTREAMCLI)
    set(tree ${PROJECT_BINARY_DIR}/install-check)
    add_test(NAME installed_tree_valid
             COMMAND sh -c "rm -rf '${tree}' && '${CMAKE_COMMAND}' --install '${PROJECT_BINARY_DIR}' --prefix '${tree}' >/dev/null && '${validate_metainfo}' --tree '${tree}'")
    # cmake --install writes the build folder's install_manifest.txt.
    set_tests_properties(installed_tree_valid PROPERTIES RESOURCE_LOCK kelmarin_install)
  endif()

  # The installed menu entry started as a desktop's menu starts it (GLib's
  # launcher), from a prefix with a blank in its path, on the private X
  # server of a11y_session.sh: the Exec line must name the game so that it
  # comes up.  It took 3 s on a quiet machine.
  add_test(NAME installed_menu_entry_starts
           COMMAND timeout -k 10 100 ${PROJECT_SOURCE_DIR}/tests/support/a11y_session.sh
                   /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/scripts/menu_entry_start_test.py ${PROJECT_BINARY_DIR})
  set_tests_properties(installed_menu_entry_starts PROPERTIES TIMEOUT 120 RESOURCE_LOCK kelmarin_install)

  # The manual page as `man kelmarin` shows it: every key of the board, named
  # by the key the game takes for it, and which way 1, 2 and 3 read.
  add_test(NAME manual_page_keys
           COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/scripts/manual_page_test.py ${manual_page})
  set_tests_properties(manual_page_keys PROPERTIES TIMEOUT 60)

  # The package checks look at what this build folder packages; a build
  # with sanitizers links their runtimes and is no package to ship.
  option(KELMARIN_PACKAGE_CHECKS "Build and check the .deb as part of the tests" ON)
endif()
if(BUILD_TESTING AND KELMARIN_PACKAGE_CHECKS)
  # Builds the .deb from this build folder and checks its files and its
  # dependencies, without installing anything.
  add_test(NAME deb_package_contents
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/package.sh --check ${PROJECT_BINARY_DIR})
  set_tests_properties(deb_package_contents PROPERTIES TIMEOUT 300 RESOURCE_LOCK kelmarin_package)

  # The whole round trip installs the package on this machine and removes it
  # again, so it is registered only where that is wanted: in CI (CI=true while
  # configuring) or with -DKELMARIN_PACKAGE_ROUND_TRIP=ON.  It needs root.
  if("$ENV{CI}" STREQUAL "true")
    set(round_trip_default ON)
  else()
    set(round_trip_default OFF)
  endif()
  option(KELMARIN_PACKAGE_ROUND_TRIP "Test installing, starting and removing the .deb on this machine"
         ${round_trip_default})
  if(KELMARIN_PACKAGE_ROUND_TRIP)
    add_test(NAME deb_package_round_trip
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/package.sh --prebuilt ${PROJECT_BINARY_DIR})
    set_tests_properties(deb_package_round_trip PROPERTIES TIMEOUT 600 RESOURCE_LOCK kelmarin_package)
  endif()
endif()
