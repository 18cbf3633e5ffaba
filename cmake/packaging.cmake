# What `cmake --install` puts where, and the packages CPack makes of it.
#
# Native: the packer in bin/, the stub in share/horalith-setup/ (where the
# packer looks for it, relative to its own executable), the manual in
# share/man/man1/. The stub is a Windows program, so a native build takes
# it from the windows preset's build. Windows: one flat folder, the stub
# and the help text beside sfxpack.exe, as the ZIP unpacks.
include(GNUInstallDirs)

# scripts/package builds exactly what it installs; nothing else needs
# building for a package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME sfxpack)
set(CPACK_PACKAGE_VENDOR "Horalith")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "packer of the Horalith.App self-extracting setup")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS sfxpack RUNTIME DESTINATION .)
  if(TARGET sfxstub)
    install(PROGRAMS $<TARGET_FILE:sfxstub> DESTINATION .)
  endif()
  # The help as a Windows text file, for readers who do not start a console.
  configure_file(${PROJECT_SOURCE_DIR}/tools/sfxpack/help.txt ${CMAKE_BINARY_DIR}/sfxpack-help.txt
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/sfxpack-help.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_PACKAGE_FILE_NAME sfxpack-${PROJECT_VERSION}-win32)
else()
  set(SFX_INSTALL_STUB "${PROJECT_SOURCE_DIR}/build/windows/app/sfxstub.exe"
      CACHE FILEPATH "The compiled stub that the native install puts beside the packer")
  install(TARGETS sfxpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${SFX_INSTALL_STUB} DESTINATION ${CMAKE_INSTALL_DATADIR}/horalith-setup)
  # Compressed as Debian keeps manuals; -n leaves name and time out.
  set(manual ${CMAKE_BINARY_DIR}/sfxpack.1.gz)
  add_custom_command(OUTPUT ${manual}
                     COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/sfxpack.1 ${manual}
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/sfxpack.1 VERBATIM)
  add_custom_target(sfxpack_manual ALL DEPENDS ${manual})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Horalith setup team <setup@horalith.invalid>")
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "sfxpack writes a payload folder or ZIP archive into the setup stub, which is\n"
         "installed with it, and inspects or unpacks finished installers.")
  # What the packer links, as dpkg-shlibdeps finds it: the stub beside it is
  # data, and packing needs neither Wine nor a compiler.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
