# The Debian package (scripts/package): everything the install rules lay out, in one package.
# Every install() rule of the tree joins it; its shared-library dependencies are computed from
# what the installed programs and libraries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VORA_PROGRAM_NAME})
set(CPACK_PACKAGE_VENDOR "Vora")
set(CPACK_PACKAGE_CONTACT "Vora <desktop@vora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "澜昱视频 desktop client: browse, search and watch the service's videos")
# The lines as the package shows them: a package manager wraps none (at most 80 characters each).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The desktop client for the 澜昱视频 video-on-demand service, in"
  "Simplified Chinese. A viewer browses its channels, filters and leader"
  "boards, searches, signs in to an account and watches videos with their"
  "episodes, related videos and introduction beside the player.")
set(CPACK_STRIP_FILES ON)
# Stripped as the distribution strips: the compiler's version notes (.comment) go as well. These
# are the last install rules, after those of the programs and libraries.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(binary
          \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:launcher>\"
          \"${VORA_PRIVATE_LIBDIR}/$<TARGET_FILE_NAME:App>\"
          \"${VORA_PRIVATE_LIBDIR}/$<TARGET_FILE_NAME:PlayerEngine>\")
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked, so not found by the shared-library scan: the image
# plugins for the service's WebP pictures, and a CJK font for the Chinese text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-image-formats-plugins, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# The Wayland platform plugin, and the browser opener for the offers' web pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
