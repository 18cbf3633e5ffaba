# The stub's own layers in win32_tests: linked against the app library, with
# a version block of unusual numbers in the test executable's image, and the
# built stub next to it for the version of the real thing.
if(NOT TARGET win32_tests OR NOT TARGET sfx_app)
  return()
endif()

target_link_libraries(win32_tests PRIVATE sfx_app)
target_sources(win32_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/version_test_resource.rc)
add_dependencies(win32_tests sfxstub)
target_compile_definitions(win32_tests PRIVATE SFX_STUB_PATH="$<TARGET_FILE:sfxstub>")
# The accessibility clients' side of the controls' tests.
target_link_libraries(win32_tests PRIVATE oleacc oleaut32 ole32)
