# Installing the game (cmake --install BUILD [--prefix P] [--component C]) and packaging it
# (cpack -G DEB in the build folder). The layout is set in the top-level CMakeLists.txt.
#
# Components: "game" (the program, its library and content, the menu entry, icons, metainfo,
# manual and copyright file) and "tools" (what a level designer uses beside the game: the map
# renderer, the solver and the Tiled project with its level template).

set(_pkg "${CMAKE_SOURCE_DIR}/packaging")
set(ROLLVEX_APP_ID "org.rollvex.Rollvex3")

# The program finds its library through a run path relative to itself.
file(RELATIVE_PATH _lib_from_bin "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${ROLLVEX_INSTALL_LIBDIR}")
set_target_properties(rollvex3 PROPERTIES INSTALL_RPATH "$ORIGIN/${_lib_from_bin}")

install(TARGETS rollvex3 RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT game)
install(TARGETS rollvex3lib LIBRARY DESTINATION "${ROLLVEX_INSTALL_LIBDIR}" COMPONENT game)

# The content. The Tiled project, the level template and their notes are for level designers;
# they live in the content's Tiled folder, where their references to the sheets and levels hold.
set(_designer_files Rollvex3.tiled-project LevelTemplate.tmx README.md)
set(_designer_excludes)
foreach(_f IN LISTS _designer_files)
  list(APPEND _designer_excludes PATTERN "Tiled/${_f}" EXCLUDE)
endforeach()
install(DIRECTORY "${ROLLVEX_ASSETS_DIR}/" DESTINATION "${ROLLVEX_INSTALL_DATADIR}" COMPONENT game
        ${_designer_excludes})

# Desktop integration: the menu entry, the icon at every size, the metainfo and the manual.
install(FILES "${_pkg}/${ROLLVEX_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications" COMPONENT game)
foreach(_size 16 22 24 32 48 64 128 256 512)
  install(FILES "${ROLLVEX_ASSETS_DIR}/Icons/rollvex3-${_size}.png"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps"
          RENAME "${ROLLVEX_APP_ID}.png" COMPONENT game)
endforeach()
# The metainfo names its screenshots (docs/screenshots/, made by the game itself: the target
# "screenshots" makes them anew) by web address, which software centres fetch them from: with
# ROLLVEX_WEB_URL set to where this tree is published, the homepage and the screenshots are
# named; without it they are left out.
set(ROLLVEX_WEB_URL "" CACHE STRING
    "Web address the project tree is published at (for the metainfo's homepage and screenshots)")
set(ROLLVEX_SCREENSHOTS
    "menu|The main menu, in the Cartoon theme"
    "level|A level of the Novice pack, in the Cartoon theme")
function(rollvex_metainfo out web_url)
  set(ROLLVEX_METAINFO_WEB "")
  if(web_url)
    string(APPEND ROLLVEX_METAINFO_WEB "  <url type=\"homepage\">${web_url}</url>\n  <screenshots>\n")
    set(_type " type=\"default\"")
    foreach(_shot IN LISTS ROLLVEX_SCREENSHOTS)
      string(REPLACE "|" ";" _shot "${_shot}")
      list(GET _shot 0 _name)
      list(GET _shot 1 _caption)
      string(APPEND ROLLVEX_METAINFO_WEB
             "    <screenshot${_type}>\n      <caption>${_caption}</caption>\n"
             "      <image type=\"source\" width=\"1280\" height=\"720\">"
             "${web_url}/docs/screenshots/${_name}.png</image>\n    </screenshot>\n")
      set(_type "")
    endforeach()
    string(APPEND ROLLVEX_METAINFO_WEB "  </screenshots>\n")
  endif()
  configure_file("${_pkg}/${ROLLVEX_APP_ID}.metainfo.xml.in" "${out}" @ONLY)
endfunction()
set(ROLLVEX_METAINFO "${CMAKE_BINARY_DIR}/packaging/${ROLLVEX_APP_ID}.metainfo.xml")
rollvex_metainfo("${ROLLVEX_METAINFO}" "${ROLLVEX_WEB_URL}")
# For the tests: the form with a web address (example.org stands for the real one).
rollvex_metainfo("${CMAKE_BINARY_DIR}/packaging/with-web/${ROLLVEX_APP_ID}.metainfo.xml"
                 "https://example.org/rollvex3")
install(FILES "${ROLLVEX_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo"
        COMPONENT game)

# `cmake --build BUILD --target screenshots` makes the metainfo's screenshots anew.
set(_shoot "${CMAKE_COMMAND}" -E env "ROLLVEX_DATA_DIR=${CMAKE_BINARY_DIR}/screenshots-data"
           "ROLLVEX_FEED_URL=" "$<TARGET_FILE:rollvex3>")
add_custom_target(screenshots
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${CMAKE_BINARY_DIR}/screenshots-data"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_SOURCE_DIR}/docs/screenshots"
    COMMAND ${_shoot} --headless --frames 720 --seed 1 --window 1280x720
            --input "${_pkg}/screenshots/menu.input" --assets "${ROLLVEX_ASSETS_DIR}"
            --screenshot "${CMAKE_SOURCE_DIR}/docs/screenshots/menu.png"
    # Level 7 played by its proved run, caught mid-jump over a gap with stars ahead.
    COMMAND ${_shoot} --headless --frames 640 --seed 1 --window 1280x720
            --level "${ROLLVEX_ASSETS_DIR}/Levels/Level7.tmx"
            --input "${CMAKE_SOURCE_DIR}/tests/levels/runs/Level7-240.input"
            --assets "${ROLLVEX_ASSETS_DIR}" --screenshot "${CMAKE_SOURCE_DIR}/docs/screenshots/level.png"
    DEPENDS rollvex3
    COMMENT "The metainfo's screenshots, by the game, in docs/screenshots/"
    VERBATIM)
install(FILES "${_pkg}/rollvex3.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT game)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/rollvex3"
        RENAME copyright COMPONENT game)

install(TARGETS rollvex-maprender levelsolve RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT tools)
# Each Debian package carries its own copyright file, in a folder named after it.
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/rollvex3-tools" RENAME copyright
        COMPONENT tools)
list(TRANSFORM _designer_files PREPEND "${ROLLVEX_ASSETS_DIR}/Tiled/")
install(FILES ${_designer_files} DESTINATION "${ROLLVEX_INSTALL_DATADIR}/Tiled" COMPONENT tools)

# --- the Debian package ------------------------------------------------------------------
# Two packages: rollvex3 (the game) and rollvex3-tools (the level designer's tools, needing
# the game's content). Run-time dependencies are computed by dpkg-shlibdeps from the
# programs; only the tools' need of the game is said by hand.
set(CPACK_PACKAGE_NAME "rollvex3")
set(CPACK_PACKAGE_VENDOR "the Rollvex 3 team")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The summary heads both packages' descriptions (CPack has one for all).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rollvex 3, a one-button arcade game with a rolling ball")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${_pkg}/description.txt")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_CONTACT "the Rollvex 3 team <team@rollvex.invalid>")
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME "rollvex3")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION "games")
# libcurl is loaded when a feed is fetched, not linked, so dpkg-shlibdeps does not see it;
# the game runs without it (then without its feed).
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libcurl4")
# SDL_mixer (the sound) and SDL_image (pictures other than PNG, such as a feed's JPEGs) are
# loaded at run time too, but the game is not whole without them: they stay dependencies,
# named here since dpkg-shlibdeps no longer sees them (CPack adds what it finds).
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libsdl2-image-2.0-0")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME "rollvex3-tools")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "rollvex3 (= ${PROJECT_VERSION})")
file(READ "${_pkg}/description.txt" _long)
set(CPACK_DEBIAN_GAME_DESCRIPTION "${_long}")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "The level designer's tools for the game.\nrollvex-maprender draws a whole level through the game's own map code; levelsolve\nplays a level through the game and proves it can be finished, with how tight\nevery press is. With the game's Tiled project and level template.")
include(CPack)
