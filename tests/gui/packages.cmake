# The packed stubs of the GUI tests' whole runs, made at test time by the
# native packer (scripts/test builds the native preset before this one) so
# that the packer and the stub are tried together.
set(SFX_NATIVE_SFXPACK "${PROJECT_SOURCE_DIR}/build/native/tools/sfxpack/sfxpack"
    CACHE FILEPATH "Native sfxpack that packs the GUI tests' stubs")
set(SFX_GUI_PACKAGES_DIR ${CMAKE_BINARY_DIR}/gui-packages)

if(TARGET gui_tests AND TARGET sfxstub)
  add_test(NAME gui_packages
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/make-packages
                   ${SFX_NATIVE_SFXPACK} $<TARGET_FILE:sfxstub> ${SFX_GUI_PACKAGES_DIR})
  set_tests_properties(gui_packages PROPERTIES FIXTURES_SETUP gui_packages TIMEOUT 120)
  set_tests_properties(gui_tests PROPERTIES FIXTURES_REQUIRED gui_packages)
  target_compile_definitions(gui_tests PRIVATE SFX_GUI_PACKAGES_DIR="${SFX_GUI_PACKAGES_DIR}")
endif()

# The disk-full runs write to a drive of 1 MiB of its own, mounted before
# gui_tests and removed after them, whether they passed or not.
if(TARGET gui_tests)
  set(SFX_SMALL_DRIVE_LETTER q:)
  set(SFX_SMALL_DRIVE_MOUNT ${CMAKE_BINARY_DIR}/small-drive)
  set(SFX_SMALL_DRIVE_NOTE ${CMAKE_BINARY_DIR}/small-drive.txt)
  foreach(action mount unmount)
    add_test(NAME small_drive_${action}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/small-drive ${action} ${SFX_SMALL_DRIVE_LETTER}
                     ${SFX_SMALL_DRIVE_MOUNT} ${SFX_SMALL_DRIVE_NOTE})
  endforeach()
  set_tests_properties(small_drive_mount PROPERTIES FIXTURES_SETUP small_drive)
  set_tests_properties(small_drive_unmount PROPERTIES FIXTURES_CLEANUP small_drive)
  set_property(TEST gui_tests APPEND PROPERTY FIXTURES_REQUIRED small_drive)
  target_compile_definitions(gui_tests PRIVATE SFX_SMALL_DRIVE_LETTER="${SFX_SMALL_DRIVE_LETTER}"
                                               SFX_SMALL_DRIVE_NOTE="${SFX_SMALL_DRIVE_NOTE}")
endif()
