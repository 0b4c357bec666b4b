# Cross-build for 64-bit Windows with the POSIX-thread flavour of MinGW-w64; programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every binary carries its runtime, so the DLL needs nothing beside it in a player's game folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The build's own Wine prefix (the presets share build/wineprefix). Test programs run through tools/wine-run.sh,
# which prepares the prefix when it is missing and starts Wine before the first program.
set(EVERTHRUST_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the Windows programs run in")
cmake_path(SET EVERTHRUST_WINE_RUN NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${EVERTHRUST_WINEPREFIX} WINEDEBUG=-all ${EVERTHRUST_WINE_RUN})
