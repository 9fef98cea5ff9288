# Every target of ours builds clean under these (and -Werror when
# ILANGUAGE_WERROR is on): -Wall -Wextra, a name that hides another, a
# conversion that may change a value (a sign change is left to the code's
# own casts, as g++ leaves it in C++), and in C++ a C-style cast or a class
# with virtual functions and a destructor that is not.
function(ilanguage_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Wnon-virtual-dtor> $<$<BOOL:${ILANGUAGE_WERROR}>:-Werror>)
endfunction()

# What every object library of the library's own code gets, in one place:
# C++20, the warnings, its exported types marked as the library's own (not
# imported), and per system: on Windows windows.h's min and max macros kept
# out and WCHAR texts read as char16_t units (WideUnits.h: two names for the
# same 16 bits, which the optimiser must not take for two objects); with g++
# on Linux no unique symbols, which would pin libILanguage.so in memory after
# dlclose, so that its static objects outlived its unloading.
function(ilanguage_internal_code target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_definitions(${target} PRIVATE ILanguage_EXPORTS)
  if(WIN32)
    target_compile_definitions(${target} PRIVATE NOMINMAX)
    target_compile_options(${target} PRIVATE -fno-strict-aliasing)
  else()
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  endif()
  ilanguage_warnings(${target})
endfunction()
