# `cmake --install` and the Debian package (`bash scripts/package.sh`, through CPack).
# Everything the desktop needs to list, start and describe the program carries its
# desktop-file id, which the program's login entry uses too (src/launch_at_login.hpp).
include(GNUInstallDirs)

set(VELLUMBAR_DESKTOP_ID com.vellumbar.dev)
set(linux_files ${CMAKE_SOURCE_DIR}/packaging/linux)

install(TARGETS vellumbar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_files}/${VELLUMBAR_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The release date: the build's, unless SOURCE_DATE_EPOCH fixes it for a reproducible package.
string(TIMESTAMP VELLUMBAR_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${linux_files}/${VELLUMBAR_DESKTOP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${VELLUMBAR_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VELLUMBAR_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The hicolor theme wants one file per size, named after the desktop-file id.
foreach(icon IN ITEMS "32x32.png;32x32" "128x128.png;128x128" "128x128@2x.png;256x256")
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME ${VELLUMBAR_DESKTOP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumbar)
set(CPACK_PACKAGE_VENDOR "VellumBar developers")
set(CPACK_PACKAGE_CONTACT "VellumBar developers <feedback@vellumbar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "notch overlay that grows into a panel of music, timer and camera")
set(CPACK_PACKAGE_DESCRIPTION "A black shape at the top centre of the screen that grows into a small panel
when the pointer rests on it: the playing track (MPRIS) with its buttons, a pomodoro
timer, screenshot tools (desktop portal) and a camera mirror.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vellumbar)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vellumbar.example/")
# The libraries the program links, with the versions they were built against (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What it starts or loads at run time rather than links: links and mail (xdg-open), the
# portal (screenshots, appearance), the session bus, the camera's GStreamer elements, the
# gdk-pixbuf loader of WebP covers (without it they are not shown).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, xdg-desktop-portal, dbus-user-session | dbus-x11, gstreamer1.0-plugins-good, gstreamer1.0-pipewire, webp-pixbuf-loader")
include(CPack)
