# The Windows loader's view of a packed stub: packs the stub this build
# made with the native packer and asks LoadLibraryEx/FindResource, under
# Wine, for both package resources. Skipped when no native packer is built.
add_executable(resprobe ${CMAKE_CURRENT_LIST_DIR}/resprobe.cpp)
target_link_libraries(resprobe PRIVATE sfx_options)
target_link_options(resprobe PRIVATE -municode)

if(TARGET sfxstub)
  add_test(NAME packed_stub_resources
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-packed-resources
                   $<TARGET_FILE:resprobe> $<TARGET_FILE:sfxstub> ${CMAKE_CURRENT_BINARY_DIR}/packed-stub)
  set_tests_properties(packed_stub_resources PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
