# Install layout, generated documentation and the Debian package.
#
#   bin/                          veltra, veltra-cli, veltra-radiosim
#   share/veltra/                 model catalogue, sample bbo.cfg, pictures
#   share/veltra/instruments/     the shipped instrument profiles
#   share/doc/veltra/             the HTML manual, copyright, changelog
#   share/man/man1/               the manual pages
#   share/applications, share/metainfo, share/icons/hicolor
#   lib/udev/rules.d/             the rule for USB programming cables
#
# The programs find share/ relative to their own directory, so an unpacked
# package works wherever it lies. The manual and the manual pages are built
# from Markdown by pandoc; the build tree gets the manual in
# build/share/doc/veltra, where the programs in build/bin look for it.

find_program(VELTRA_PANDOC pandoc)
if(NOT VELTRA_PANDOC)
  message(FATAL_ERROR "pandoc is missing (apt-get install pandoc, or run ./run or ./test once)")
endif()

set(VELTRA_APP_ID org.veltra.Veltra)
set(VELTRA_DOC_DIR ${CMAKE_BINARY_DIR}/share/doc/veltra)
set(VELTRA_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(VELTRA_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

# --- the HTML manual -----------------------------------------------------------
file(GLOB manual_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual/*.md)
file(GLOB manual_pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/resources/*setup.bmp
     ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual/images/*.png)
set(manual_outputs)
foreach(page ${manual_pages})
  get_filename_component(name ${page} NAME_WE)
  set(html ${VELTRA_DOC_DIR}/${name}.html)
  add_custom_command(OUTPUT ${html}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRA_DOC_DIR}
    COMMAND ${VELTRA_PANDOC} --standalone --from markdown-smart-implicit_figures --to html5
            --css manual.css --metadata lang=en
            --lua-filter ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual/anchors.lua
            -o ${html} ${page}
    DEPENDS ${page} ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual/anchors.lua
    COMMENT "Manual page ${name}.html"
    VERBATIM)
  list(APPEND manual_outputs ${html})
endforeach()
foreach(picture ${manual_pictures} ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual/manual.css)
  get_filename_component(name ${picture} NAME)
  if(name MATCHES "\\.(bmp|png)$")
    set(target ${VELTRA_DOC_DIR}/images/${name})
  else()
    set(target ${VELTRA_DOC_DIR}/${name})
  endif()
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${picture} ${target}
    DEPENDS ${picture} VERBATIM)
  list(APPEND manual_outputs ${target})
endforeach()

# --- the manual pages ---------------------------------------------------------------
set(man_outputs)
foreach(program veltra veltra-cli veltra-radiosim)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${program}.1.md)
  set(roff ${VELTRA_MAN_DIR}/${program}.1)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRA_MAN_DIR}
    COMMAND ${VELTRA_PANDOC} --standalone --from markdown-smart --to man
            --metadata footer=Veltra\ ${PROJECT_VERSION} -o ${roff} ${source}
    COMMAND gzip -9nf ${roff}
    DEPENDS ${source}
    COMMENT "Manual page ${program}(1)"
    VERBATIM)
  list(APPEND man_outputs ${roff}.gz)
endforeach()

add_custom_command(OUTPUT ${VELTRA_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRA_DOC_DIR}
  COMMAND sh -c "gzip -9nc '${VELTRA_PACKAGING}/changelog' > '${VELTRA_DOC_DIR}/changelog.gz'"
  DEPENDS ${VELTRA_PACKAGING}/changelog VERBATIM)

add_custom_target(veltra_docs ALL DEPENDS ${manual_outputs} ${man_outputs} ${VELTRA_DOC_DIR}/changelog.gz)
# The help tests open the built manual and check every link the program makes.
if(TARGET test_shell)
  add_dependencies(test_shell veltra_docs)
endif()

# --- install --------------------------------------------------------------------------
foreach(program veltra veltra-cli veltra-radiosim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(FILES ${resource_data} DESTINATION share/veltra)
install(FILES ${instrument_profiles} DESTINATION share/veltra/instruments)
install(DIRECTORY ${VELTRA_DOC_DIR}/ DESTINATION share/doc/veltra)
install(FILES ${VELTRA_PACKAGING}/copyright DESTINATION share/doc/veltra)
install(FILES ${VELTRA_PACKAGING}/veltra.doc-base DESTINATION share/doc-base RENAME veltra)
install(FILES ${man_outputs} DESTINATION share/man/man1)
install(FILES ${VELTRA_PACKAGING}/${VELTRA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${VELTRA_PACKAGING}/${VELTRA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VELTRA_PACKAGING}/${VELTRA_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/src/resources/icons/veltra-48.png
        DESTINATION share/icons/hicolor/48x48/apps RENAME ${VELTRA_APP_ID}.png)
install(FILES ${VELTRA_PACKAGING}/70-veltra-serial.rules DESTINATION lib/udev/rules.d)

# --- the Debian package (./package) -------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Veltra maintainers <maintainers@veltra.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "align two-way radios over a serial programming cable")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Veltra is the bench tool with which a radio service technician aligns
(tunes) a two-way radio on a serial programming cable. It reads the
radio's identity and every tuning value, shows one tuning screen per
alignment procedure, saves and loads softpot archives, programs a whole
image back and prints a softpot report.
.
The package holds the window application, the command-line tool
veltra-cli, the simulated radio veltra-radiosim, the manual, and a udev
rule that gives the logged-in user common USB serial cables and keeps
ModemManager away from them.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://veltra.example.org/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The screens are laid out for Liberation's metrics (a font is no library
# dependency). The X11 platform plugin comes with libqt6gui6; on a Wayland
# desktop the native plugin is loaded at run time when it is installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
