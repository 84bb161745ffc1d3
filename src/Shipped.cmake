# The two shipped targets: the game library librollvex3 (shared, as the Android edition
# loads it) holding every subsystem library whole, and the desktop program rollvex3 on top.
# The libraries: every static library built in the folders of ROLLVEX_SUBSYSTEMS and their
# subfolders (rv_engine, rv_engine_sdl, rv_app_bridges, ...), as they exist.
set(_rv_present)
set(_rv_dirs)
foreach(_dir IN LISTS ROLLVEX_SUBSYSTEMS)
  list(APPEND _rv_dirs "${CMAKE_CURRENT_SOURCE_DIR}/${_dir}")
endforeach()
while(_rv_dirs)
  list(POP_FRONT _rv_dirs _dir)
  get_property(_targets DIRECTORY "${_dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      list(APPEND _rv_present ${_target})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY "${_dir}" PROPERTY SUBDIRECTORIES)
  list(APPEND _rv_dirs ${_subdirs})
endwhile()

add_library(rollvex3lib SHARED "${CMAKE_CURRENT_SOURCE_DIR}/Rollvex3.cpp"
                               "${CMAKE_CURRENT_SOURCE_DIR}/DesktopMain.cpp")
set_target_properties(rollvex3lib PROPERTIES OUTPUT_NAME rollvex3
                                             LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
# Only the host contract is exported (rollvex3.map): the rest binds inside the library, so
# loading it resolves a handful of names instead of every engine and game symbol. (A linker
# version script rather than -fvisibility=hidden, because the JVM tests' stand-in library
# and the unit tests link the same objects and reach their internals.)
set(_rv_exports "${CMAKE_CURRENT_SOURCE_DIR}/rollvex3.map")
target_link_options(rollvex3lib PRIVATE "-Wl,--version-script=${_rv_exports}")
set_property(TARGET rollvex3lib APPEND PROPERTY LINK_DEPENDS "${_rv_exports}")
# It finds its content beside the program when installed, else (still in the build tree) in
# the source tree.
set_property(SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/DesktopMain.cpp" APPEND PROPERTY
             COMPILE_DEFINITIONS ROLLVEX_ASSETS_DIR="${ROLLVEX_ASSETS_DIR}"
             ROLLVEX_BUILD_DIR="${CMAKE_BINARY_DIR}"
             ROLLVEX_CONTENT_FROM_BINDIR="${ROLLVEX_CONTENT_FROM_BINDIR}")
# Every object file of every library goes in whole (as --whole-archive would, but without
# the duplicates a library pulled in twice would bring), so nothing is left out because the
# library itself does not call it. The static libraries are linked as well, for their
# include folders and the system libraries they need; they add no code, since everything
# they define is already there.
foreach(_lib IN LISTS _rv_present)
  target_sources(rollvex3lib PRIVATE $<TARGET_OBJECTS:${_lib}>)
endforeach()
target_link_libraries(rollvex3lib PRIVATE ${_rv_present})
target_include_directories(rollvex3lib INTERFACE "${CMAKE_SOURCE_DIR}/src")

# The program: a launcher that loads the library at run time (main.cpp), so --help needs
# none of the libraries the game does. It links no game code; the option texts it prints
# come from headers and the host's option parser (with the option walk it uses), compiled in
# again here.
add_executable(rollvex3 "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp"
                        "${CMAKE_CURRENT_SOURCE_DIR}/engine/sdl/HostOptions.cpp"
                        "${CMAKE_CURRENT_SOURCE_DIR}/engine/OptionReader.cpp")
target_include_directories(rollvex3 PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(rollvex3 PRIVATE ${CMAKE_DL_LIBS})
file(RELATIVE_PATH _rv_lib_from_bin "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${ROLLVEX_INSTALL_LIBDIR}")
target_compile_definitions(rollvex3 PRIVATE ROLLVEX_LIBRARY_FROM_BINDIR="${_rv_lib_from_bin}")
add_dependencies(rollvex3 rollvex3lib)
set_target_properties(rollvex3 PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
                                          BUILD_RPATH "${CMAKE_BINARY_DIR}")
# The system's D-Bus library keeps its allocations to the end: let off by name (see the file).
# Its dlclose stands in for the system's in every library (so it is exported).
if(ROLLVEX_SANITIZE)
  target_sources(rollvex3 PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/host/LeakSuppressions.cpp")
  target_link_options(rollvex3 PRIVATE "-Wl,--export-dynamic-symbol=dlclose")
endif()
