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

# The end of a requirement's message: the option that leaves out the part
# that needs it, when the part is optional (the third argument).
macro(ilanguage_or_leave_out option)
  set(ilanguage_leave_out "")
  if(NOT "${option}" STREQUAL "")
    set(ilanguage_leave_out ", or configure with -D${option}=OFF to build without it")
  endif()
endmacro()

# find_package that stops with the Debian package to install when it fails;
# an optional part names its option too: ilanguage_require(GTest "..." ILANGUAGE_BUILD_TESTS).
macro(ilanguage_require package debian_package)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND)
    ilanguage_or_leave_out("${ARGV2}")
    message(FATAL_ERROR "ILanguage needs ${package}: install ${debian_package}${ilanguage_leave_out}")
  endif()
endmacro()

# A library Debian ships with neither a CMake nor a pkg-config file that
# CMake reads: the imported target name::name from its header and library.
macro(ilanguage_require_library name header library debian_package)
  find_path(${name}_INCLUDE_DIR ${header})
  find_library(${name}_LIBRARY ${library})
  mark_as_advanced(${name}_INCLUDE_DIR ${name}_LIBRARY)
  if(NOT ${name}_INCLUDE_DIR OR NOT ${name}_LIBRARY)
    ilanguage_or_leave_out("${ARGV4}")
    message(FATAL_ERROR "ILanguage needs ${name}: install ${debian_package}${ilanguage_leave_out}")
  endif()
  if(NOT TARGET ${name}::${name})
    add_library(${name}::${name} UNKNOWN IMPORTED)
    set_target_properties(${name}::${name} PROPERTIES
      IMPORTED_LOCATION "${${name}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${${name}_INCLUDE_DIR}")
  endif()
endmacro()

# A library Debian describes by a pkg-config file alone: the imported target
# PkgConfig::name of the module.
macro(ilanguage_require_pkg name module debian_package)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(${name} QUIET IMPORTED_TARGET ${module})
  endif()
  if(NOT ${name}_FOUND)
    ilanguage_or_leave_out("${ARGV3}")
    message(FATAL_ERROR "ILanguage needs ${name}: install ${debian_package}${ilanguage_leave_out}")
  endif()
endmacro()
