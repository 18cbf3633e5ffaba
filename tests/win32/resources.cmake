# The package resources compiled into win32_tests, made at build time by a
# script that uses Python's zipfile and zlib.
if(NOT TARGET win32_tests)
  return()
endif()

set(SFX_TEST_PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/win32-package)
set(SFX_TEST_PACKAGE
  ${SFX_TEST_PACKAGE_DIR}/sfxrec.bin ${SFX_TEST_PACKAGE_DIR}/sfxdata.bin ${SFX_TEST_PACKAGE_DIR}/expected.bin)
add_custom_command(
  OUTPUT ${SFX_TEST_PACKAGE}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/make-test-package ${SFX_TEST_PACKAGE_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-test-package
  COMMENT "Packing the test package resources"
  VERBATIM)
add_custom_target(sfx_win32_test_package DEPENDS ${SFX_TEST_PACKAGE})

target_sources(win32_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_resources.rc)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/test_resources.rc PROPERTIES
  COMPILE_OPTIONS "-I${SFX_TEST_PACKAGE_DIR}"
  OBJECT_DEPENDS "${SFX_TEST_PACKAGE}")
add_dependencies(win32_tests sfx_win32_test_package)
