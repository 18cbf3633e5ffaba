# Code page tables as Python's codecs decode them, written at build time for
# the unit tests to compare ours with.
if(NOT TARGET unit_tests)
  return()
endif()
set(SFX_CODE_PAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/code-pages)
add_custom_command(
  OUTPUT ${SFX_CODE_PAGE_DIR}/cp437_from_python.h
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/../fixtures/oem-code-page-table cp437 kCp437FromPython
          ${SFX_CODE_PAGE_DIR}/cp437_from_python.h
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../fixtures/oem-code-page-table
  VERBATIM)
target_sources(unit_tests PRIVATE ${SFX_CODE_PAGE_DIR}/cp437_from_python.h)
target_include_directories(unit_tests PRIVATE ${SFX_CODE_PAGE_DIR})
