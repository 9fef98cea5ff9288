# What the build needs from the machine, checked at configure time so that a
# missing piece is named in one line with the Debian package that brings it.

# The compilers the tree is built and tested with; older ones lack parts of C++20 it uses.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12)
  message(FATAL_ERROR "ILanguage needs g++ 12 or newer (found ${CMAKE_CXX_COMPILER_VERSION}): install g++")
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14)
  message(FATAL_ERROR "ILanguage needs clang 14 or newer (found ${CMAKE_CXX_COMPILER_VERSION}): install clang")
elseif(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "ILanguage is built with g++ 12 or clang 14 and newer, not ${CMAKE_CXX_COMPILER_ID}")
endif()

# find_package that stops with the Debian package to install when it fails.
macro(ilanguage_require package debian_package)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR "ILanguage needs ${package}: install ${debian_package}")
  endif()
endmacro()
