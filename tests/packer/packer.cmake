# The packer as it is shipped, under Wine: the Windows build's round trips
# against the native packer (scripts/test builds the native preset before
# this one), and the two packages that scripts/package writes. A package
# not built yet is a skip, with the command that builds it.
set(SFX_PACKAGES_DIR "${PROJECT_SOURCE_DIR}/build/packages"
    CACHE PATH "Where scripts/package writes the packer's packages")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SFX_DEBIAN_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(wine_run ${PROJECT_SOURCE_DIR}/scripts/wine-run)

if(TARGET sfxpack AND TARGET sfxstub)
  add_test(NAME sfxpack_exe
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-sfxpack-exe
                   ${wine_run} $<TARGET_FILE:sfxpack> $<TARGET_FILE:sfxstub> ${SFX_NATIVE_SFXPACK}
                   $<TARGET_FILE:console_code_page_probe>)
  set_tests_properties(sfxpack_exe PROPERTIES TIMEOUT 300)
  add_test(NAME sfxpack_exe_links
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-sfxpack-exe-links
                   ${wine_run} $<TARGET_FILE:sfxpack> $<TARGET_FILE:sfxstub>)
  set_tests_properties(sfxpack_exe_links PROPERTIES TIMEOUT 300)
  add_test(NAME sfxpack_exe_stops
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-sfxpack-exe-stops
                   ${wine_run} $<TARGET_FILE:sfxpack> $<TARGET_FILE:sfxstub> ${SFX_NATIVE_SFXPACK})
  set_tests_properties(sfxpack_exe_stops PROPERTIES TIMEOUT 300)
endif()

add_test(NAME debian_package
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-debian-package
                 ${SFX_PACKAGES_DIR}/sfxpack_${PROJECT_VERSION}_${SFX_DEBIAN_ARCHITECTURE}.deb ${SFX_NATIVE_SFXPACK})
add_test(NAME windows_zip
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-windows-zip
                 ${SFX_PACKAGES_DIR}/sfxpack-${PROJECT_VERSION}-win32.zip ${wine_run} ${SFX_NATIVE_SFXPACK}
                 ${PROJECT_SOURCE_DIR})
# The CMake package that the Debian package installs, used by a product's build.
add_test(NAME cmake_package
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-cmake-package
                 ${SFX_PACKAGES_DIR}/sfxpack_${PROJECT_VERSION}_${SFX_DEBIAN_ARCHITECTURE}.deb
                 ${PROJECT_SOURCE_DIR}/tests/cmake-package)
set_tests_properties(debian_package windows_zip cmake_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
