# What `cmake --install` puts where; scripts/package makes the packages of
# it (cmake/write-deb, cmake/write-zip), since CPack's would depend on the
# file system they are made on (the ZIP's order is the order the folders
# list their files in, the Debian package's Installed-Size counts the
# folders' blocks).
#
# Native: the packer in bin/, the stub in share/horalith-setup/ (where the
# packer looks for it, relative to its own executable), the manual in
# share/man/man1/, the copyright file and the changelog in
# share/doc/sfxpack/, as Debian keeps them. The stub is a Windows program,
# so a native build takes it from the windows preset's build. Windows: one
# flat folder, the stub and the texts beside sfxpack.exe, as the ZIP
# unpacks.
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
  # The texts in the form Windows' editors open (cmake/windows-text).
  set(windows_text ${PROJECT_SOURCE_DIR}/cmake/windows-text)
  # The help, for readers who do not start a console: the bytes
  # sfxpack.exe --help prints, after the byte order mark its superscript
  # digits need.
  sfx_doc(sfxpack-help.txt
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/sfxpack-help.txt ${PROJECT_SOURCE_DIR}/tools/sfxpack/help.txt
          DEPENDS ${PROJECT_SOURCE_DIR}/tools/sfxpack/help.txt ${windows_text})
  # The manual as a terminal shows it: without the terminal's bold and
  # underlining, and without hyphenation, so that every option reads whole;
  # the register "windows" picks the page's Windows form (the ZIP's files,
  # examples for cmd.exe).
  find_program(SFX_GROFF groff REQUIRED)
  sfx_doc(sfxpack-manual.txt
          COMMAND sh -c "\"$1\" -man -Tutf8 -P-cbou -rHY=0 -rwindows=1 \"$2\" >\"$3\"" sh
                  ${SFX_GROFF} ${PROJECT_SOURCE_DIR}/docs/sfxpack.1 ${CMAKE_BINARY_DIR}/sfxpack-manual.utf8
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/sfxpack-manual.txt ${CMAKE_BINARY_DIR}/sfxpack-manual.utf8
          DEPENDS ${PROJECT_SOURCE_DIR}/docs/sfxpack.1 ${windows_text})
  # The page as wrapped plain text, its tables as lists; .txt opens with a
  # double click.
  set(markdown_text ${PROJECT_SOURCE_DIR}/cmake/markdown-text)
  sfx_doc(administrators.txt
          COMMAND /usr/bin/python3 ${markdown_text} ${PROJECT_SOURCE_DIR}/docs/administrators.md
                  ${CMAKE_BINARY_DIR}/administrators.utf8
          COMMAND ${windows_text} ${CMAKE_BINARY_DIR}/administrators.txt ${CMAKE_BINARY_DIR}/administrators.utf8
          DEPENDS ${PROJECT_SOURCE_DIR}/docs/administrators.md ${markdown_text} ${windows_text})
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
  # A stripping install (the package's) strips as Debian's packaging does:
  # the compiler's notes (.comment, .note) and every symbol nothing links to.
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

  # find_package(sfxpack CONFIG) finds the package in share/cmake/, which
  # holds no binaries: one for every architecture.
  set(SFXPACK_CONFIG_TO_PREFIX ../../..)
  set(SFXPACK_STUB_DIR ${CMAKE_INSTALL_DATADIR}/horalith-setup)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package/sfxpack-config.cmake.in
                 ${CMAKE_BINARY_DIR}/cmake-package/sfxpack-config.cmake @ONLY)
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake-package/sfxpack-config-version.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
  install(FILES ${CMAKE_BINARY_DIR}/cmake-package/sfxpack-config.cmake
                ${CMAKE_BINARY_DIR}/cmake-package/sfxpack-config-version.cmake
          DESTINATION ${CMAKE_INSTALL_DATADIR}/cmake/sfxpack)

  # The Debian package's control file, less what cmake/write-deb adds from
  # the installed tree (the libraries it links, its size).
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SFX_DEBIAN_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/control.in ${CMAKE_BINARY_DIR}/debian-control @ONLY)
endif()
