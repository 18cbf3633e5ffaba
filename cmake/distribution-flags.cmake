# The distribution's own compile and link flags, as a Debian package build
# takes them from dpkg-buildflags, with every hardening feature on: checked
# (fortified) C library calls, the strong stack protector, format checks,
# read-only relocations bound at start (relro, bindnow), PIE. dpkg-buildflags
# asked from the source folder also maps that folder to "." in what the
# compiler records, so that the clone's path stays out of the program. The
# build type's flags come after these on the command line, so its
# optimisation level stays.
find_program(SFX_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(flags CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${SFX_DPKG_BUILDFLAGS} --get ${flags}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE sfx_${flags} OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_C_FLAGS " ${sfx_CPPFLAGS} ${sfx_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${sfx_CPPFLAGS} ${sfx_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${sfx_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${sfx_LDFLAGS}")
message(STATUS "Distribution flags: ${sfx_CPPFLAGS} ${sfx_CXXFLAGS} ${sfx_LDFLAGS}")
