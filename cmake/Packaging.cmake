# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes quarbel_<version>_<arch>.deb from what cmake/Install.cmake installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarbel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quarbel maintainers")
set(CPACK_PACKAGE_CONTACT "Quarbel maintainers <maintainers@users.noreply.c-seed-b16da381.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "antenna azimuth and distance to a DX station")
set(CPACK_PACKAGE_DESCRIPTION [=[Quarbel tells a radio amateur where to point a directional antenna. From
the operator's own station to a distant (DX) station it computes the
azimuth and the great-circle distance, over the short or the long path, in
km or in miles. Stations are given as Maidenhead locators, as latitude and
longitude, or picked from a built-in directory of DXCC prefixes and from
personal list files. The window, in English or French, shows a compass
dial, the time and the UTC offset of the DX station, and a great-circle
map centred on the station.

The package also holds Pivotrak, which follows the azimuth Quarbel
publishes and turns an antenna rotator through Hamlib or a rotator
program's UDP port, and qrb, the same computation on the command line for
scripts.]=])
# The installed tree is /usr whatever prefix the build folder was made with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time libraries are found by dpkg-shlibdeps from the programs
# themselves, so the dependencies follow what is really linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt's own translations: the file and print dialogs and the buttons of the
# message boxes in French when French is chosen. The libraries come on top
# of it from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# The country file the callsign lookup reads; without it that lookup is off.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS hamradio-files)
# rotctld, for a rotator that another program or computer drives.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS libhamlib-utils)

include(CPack)
