# Cross-building the Windows DLL on Debian: mingw-w64's x86_64 compilers,
# the -posix ones, whose runtime has std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ILANGUAGE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ILANGUAGE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ILANGUAGE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ILANGUAGE_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ILANGUAGE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests and the command run under Wine on the build machine (cmake/Wine.cmake).
