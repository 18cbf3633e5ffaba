# The Windows programs come out the same, byte for byte, from any clone:
# no link time in the PE header, and source paths, wherever the compiler
# records one, relative to the source folder. (The release build takes the
# same mapping from the distribution's flags.)
if(WIN32)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
