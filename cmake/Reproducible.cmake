# The same sources give the same binaries wherever the checkout lies: source paths are recorded relative to the
# project's root (so a fatal box names "REL/Module.cpp(<line>)", never a folder of the build machine) and no time
# stamp goes into an image.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
    # Generated sources live in the build folder, which need not lie inside the checkout.
    add_compile_options("-ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/")
elseif(MSVC)
    # /Brepro drops the time stamps; /d1trimfile cuts the root from __FILE__ and the call-site capture.
    add_compile_options(/Brepro "/d1trimfile:${PROJECT_SOURCE_DIR}/")
    add_link_options(/Brepro)
endif()
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
