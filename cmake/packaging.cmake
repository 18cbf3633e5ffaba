# What `cmake --install` puts where, and the packages made of it.
#
# Native: the packer in bin/, the stub in share/horalith-setup/ (where the
# packer looks for it, relative to its own executable), the manual in
# share/man/man1/, the copyright file and the changelog in
# share/doc/sfxpack/, as Debian keeps them; CPack makes the Debian package.
# The stub is a Windows program, so a native build takes it from the
# windows preset's build. Windows: one flat folder, the stub and the texts
# beside sfxpack.exe, as the ZIP unpacks; scripts/package zips that folder
# with cmake/write-zip, since CPack's ZIP takes the files in the order the
# file system lists them.
include(GNUInstallDirs)

# scripts/package builds exactly what it installs; nothing else needs
# building for a package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Folders the install makes get one mode, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The texts that the install puts beside the programs, made at build time.
set(sfx_docs "")
function(sfx_doc output)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${output} ${ARGN} VERBATIM)
  set(sfx_docs ${sfx_docs} ${CMAKE_BINARY_DIR}/${output} PARENT_SCOPE)
endfunction()

if(WIN32)
  # Linked without symbols, as the stub is: a strip after the link would
  # stamp the time of the strip into the PE header.
  target_link_options(sfxpack PRIVATE -s)
  install(TARGETS sfxpack RUNTIME DESTINATION .)
  if(TARGET sfxstub)
    install(PROGRAMS $<TARGET_FILE:sfxstub> DESTINATION .)
  endif()
  # The help as a Windows text file, for readers who do not start a console;
  # plain ASCII, the bytes sfxpack.exe --help prints.
  configure_file(${PROJECT_SOURCE_DIR}/tools/sfxpack/help.txt ${CMAKE_BINARY_DIR}/sfxpack-help.txt
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/sfxpack-help.txt DESTINATION .)

  # The other texts in the form Windows' editors open (cmake/windows-text).
  set(windows_text ${PROJECT_SOURCE_DIR}/cmake/windows-text)
  # The manual as a terminal shows it: without the terminal's bold and
  # underlining, and without hyphenation, so that every option reads whole.
  find_program(SFX_GROFF groff REQUIRED)
  sfx_doc(sfxpack-manual.txt
          COMMAND sh -c "\"$1\" -man -Tutf8 -P-cbou -rHY=0 \"$2\" >\"$3\"" sh
                  ${SFX_GROFF} ${PROJECT_SOURCE_DIR}/docs/sfxpack.1 ${CMAKE_BINARY_DIR}/sfxpack-manual.utf8
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/sfxpack-manual.txt ${CMAKE_BINARY_DIR}/sfxpack-manual.utf8
          DEPENDS ${PROJECT_SOURCE_DIR}/docs/sfxpack.1 ${windows_text})
  # Markdown reads as plain text; .txt opens with a double click.
  sfx_doc(administrators.txt
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/administrators.txt ${PROJECT_SOURCE_DIR}/docs/administrators.md
          DEPENDS ${PROJECT_SOURCE_DIR}/docs/administrators.md ${windows_text})
  sfx_doc(copyright.txt
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/copyright.txt ${PROJECT_SOURCE_DIR}/packaging/copyright
          DEPENDS ${PROJECT_SOURCE_DIR}/packaging/copyright ${windows_text})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/readme.txt ${CMAKE_BINARY_DIR}/readme.utf8 @ONLY)
  sfx_doc(readme.txt
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/readme.txt ${CMAKE_BINARY_DIR}/readme.utf8
          DEPENDS ${CMAKE_BINARY_DIR}/readme.utf8 ${windows_text})
  install(FILES ${sfx_docs} DESTINATION .)
  add_custom_target(sfxpack_docs ALL DEPENDS ${sfx_docs})
else()
  set(SFX_INSTALL_STUB "${PROJECT_SOURCE_DIR}/build/windows/app/sfxstub.exe"
      CACHE FILEPATH "The compiled stub that the native install puts beside the packer")
  install(TARGETS sfxpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripping install (CPack's) strips as Debian's packaging does: the
  # compiler's notes (.comment, .note) and every symbol nothing links to.
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sfxpack")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                          --strip-unneeded \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
                endif()")
  install(FILES ${SFX_INSTALL_STUB} DESTINATION ${CMAKE_INSTALL_DATADIR}/horalith-setup)
  # Compressed as Debian keeps manuals and changelogs; -n leaves name and
  # time out.
  foreach(source docs/sfxpack.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    sfx_doc(${name}.gz
            COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/${name}.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
  add_custom_target(sfxpack_docs ALL DEPENDS ${sfx_docs})
  install(FILES ${CMAKE_BINARY_DIR}/sfxpack.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sfxpack)

  set(CPACK_PACKAGE_NAME sfxpack)
  set(CPACK_PACKAGE_VENDOR "Horalith")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "packer of the Horalith.App self-extracting setup")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CHECKSUM SHA256)
  set(CPACK_STRIP_FILES ON)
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
  include(CPack)
endif()
