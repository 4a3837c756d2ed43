# SPDX-License-Identifier: GPL-3.0-or-later
# Where `cmake --install` and the packages put each piece. All destinations
# are relative to the prefix, so a copy installed under /usr, /usr/local or
# a private folder has the same shape: the programs in bin/, their data in
# share/quarbel/, found from the program's own folder at run time.
include(GNUInstallDirs)

set(QUARBEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QUARBEL_PACKAGING_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)
set(QUARBEL_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/quarbel)
set(QUARBEL_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarbel)

# Until the project has a web site of its own, the software centre's picture
# has no real home; a packager who publishes one sets its address here.
set(QUARBEL_SCREENSHOT_URL "https://quarbel.example/screenshot.png"
    CACHE STRING "Address of the screenshot named by the AppStream metainfo")

install(TARGETS Quarbel qrb Pivotrak RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The printing module, loaded by Quarbel when it first prints or writes SVG;
# the program looks for it here relative to its own bin/ folder
# (src/desktop/CMakeLists.txt).
install(TARGETS quarbel-print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarbel)
# qrb's modules, loaded for the modes that need Qt (src/qrb/module.h), from
# the same folder: qrb-qt.so goes with qrb, qrb-map.so (Qt's drawing
# libraries) with Quarbel.
install(TARGETS qrb-qt qrb-map LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarbel)

# The help pages and their pictures, opened from the program's folder.
file(GLOB quarbel_installed_help CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*)
install(FILES ${quarbel_installed_help} DESTINATION ${QUARBEL_DATA_DESTINATION})

install(FILES ${QUARBEL_PACKAGING_DIR}/quarbel.desktop ${QUARBEL_PACKAGING_DIR}/pivotrak.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Each program's software-centre entry, in the package of its desktop entry.
foreach(component Quarbel Pivotrak)
  configure_file(${QUARBEL_PACKAGING_DIR}/org.quarbel.${component}.metainfo.xml.in
                 ${QUARBEL_PACKAGING_BUILD_DIR}/org.quarbel.${component}.metainfo.xml @ONLY)
  install(FILES ${QUARBEL_PACKAGING_BUILD_DIR}/org.quarbel.${component}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# Icons: the drawings, and the bitmaps menus ask for, made from them. Each
# program its own, named as its desktop entry names it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(quarbel_packaging_outputs)
foreach(icon quarbel pivotrak)
  if(icon STREQUAL quarbel)
    set(svg ${QUARBEL_PACKAGING_DIR}/quarbel.svg)
  else()
    set(svg ${PROJECT_SOURCE_DIR}/resources/${icon}.svg)
  endif()
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48 128)
    set(png ${QUARBEL_PACKAGING_BUILD_DIR}/icons/${size}/${icon}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARBEL_PACKAGING_BUILD_DIR}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size} px icon ${icon}" VERBATIM)
    list(APPEND quarbel_packaging_outputs ${png})
    install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()

# Manual pages and the package changelog go compressed, without the name
# and time stamp in the header, so two builds give the same bytes.
function(quarbel_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "${GZIP_PROGRAM} -9n < \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}" VERBATIM)
  set(quarbel_packaging_outputs ${quarbel_packaging_outputs} ${output} PARENT_SCOPE)
endfunction()

# The pages carry the program's version (@PROJECT_VERSION@ in the sources).
foreach(page qrb.1 Quarbel.1 Pivotrak.1)
  configure_file(${QUARBEL_PACKAGING_DIR}/man/${page} ${QUARBEL_PACKAGING_BUILD_DIR}/man/${page} @ONLY)
  quarbel_gzip(${QUARBEL_PACKAGING_BUILD_DIR}/man/${page} ${QUARBEL_PACKAGING_BUILD_DIR}/man/${page}.gz)
  install(FILES ${QUARBEL_PACKAGING_BUILD_DIR}/man/${page}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

quarbel_gzip(${PROJECT_SOURCE_DIR}/debian/changelog ${QUARBEL_PACKAGING_BUILD_DIR}/changelog.gz)
install(FILES ${QUARBEL_PACKAGING_BUILD_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/debian/copyright
              ${PROJECT_SOURCE_DIR}/docs/azimuth-server.md
        DESTINATION ${QUARBEL_DOC_DESTINATION})

add_custom_target(quarbel_packaging_files ALL DEPENDS ${quarbel_packaging_outputs})
