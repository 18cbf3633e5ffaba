# Project-wide compile settings, applied to our own targets only.
add_library(sfx_options INTERFACE)
target_compile_options(sfx_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(WIN32)
  # Wide Win32 API throughout; Windows 7 is the oldest system we call into by name.
  target_compile_definitions(sfx_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endif()
if(SFX_SANITIZE)
  target_compile_options(sfx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(sfx_options INTERFACE -fsanitize=address,undefined)
endif()

# zlib: Debian's mingw zlib linked statically into the stub, the system zlib
# for native code.
add_library(sfx_zlib INTERFACE)
if(WIN32)
  find_path(SFX_ZLIB_INCLUDE zlib.h REQUIRED)
  find_library(SFX_ZLIB_STATIC NAMES libz.a REQUIRED)
  target_include_directories(sfx_zlib INTERFACE ${SFX_ZLIB_INCLUDE})
  target_link_libraries(sfx_zlib INTERFACE ${SFX_ZLIB_STATIC})
else()
  find_package(ZLIB REQUIRED)
  target_link_libraries(sfx_zlib INTERFACE ZLIB::ZLIB)
endif()
