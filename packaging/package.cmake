# The Debian package, made by CPack from the install rules:
#   cpack --config BUILD/CPackConfig.cmake
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fernwick)
set(CPACK_PACKAGE_VENDOR "The Fernwick developers")
set(CPACK_PACKAGE_CONTACT "The Fernwick developers <fernwick@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/fernwick/fernwick")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search the files shared on cloud-storage sites")
set(CPACK_PACKAGE_DESCRIPTION
    "Fernwick searches the files that people share on cloud-storage sites
(netdisks). Type a keyword and tick the sites to search: every site is
searched at once through a web search engine, and the result list fills
while the window stays responsive. Results show the netdisk and the
extraction code of each share; they can be filtered by a second keyword,
opened, copied and exported to a text file.

The package also holds fernwick-search, the same search on the command
line, with tab-separated or JSON output.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the skin draws its Chinese texts with
# whichever of these CJK faces is installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk | fonts-arphic-uming")
# xdg-open opens the results in the browser; the Wayland plugin lets the window
# run without X.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
