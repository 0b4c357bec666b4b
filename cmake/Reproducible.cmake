# A binary built here carries no folder of the build machine and no build time, so two clean clones of one
# commit build the same bytes. File names in log records and fatal reports stay relative to the project.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
endif()
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
