# Hosts of Microsoft's C and C++ ABI, built as such a host's compiler builds
# them: clang's x86_64-pc-windows-msvc target and lld-link, on Wine's C
# runtime headers and import libraries (there is no Microsoft SDK here), with
# the start-up Microsoft's static runtime would give (msvc_start.cpp), linked
# against ILanguage.lib; run under Wine beside the library's DLLs.
find_program(ILANGUAGE_MSVC_CLANG NAMES clang++ clang++-14)
find_program(ILANGUAGE_LLD_LINK NAMES lld-link lld-link-14)
find_path(ILANGUAGE_WINE_CRT_HEADERS stdio.h PATHS /usr/include/wine/wine/msvcrt NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(ILANGUAGE_WINE_IMPORT_LIBS libmsvcrt.a PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ILANGUAGE_MSVC_CLANG OR NOT ILANGUAGE_LLD_LINK OR NOT ILANGUAGE_WINE_CRT_HEADERS OR NOT ILANGUAGE_WINE_IMPORT_LIBS)
  message(FATAL_ERROR "ILanguage's Windows tests build hosts of Microsoft's ABI with clang, lld-link and Wine's "
    "C runtime: install clang, lld and libwine-dev, or configure with -DILANGUAGE_BUILD_TESTS=OFF")
endif()

set(msvc_flags --target=x86_64-pc-windows-msvc -nostdlibinc -isystem ${ILANGUAGE_WINE_CRT_HEADERS}
  -isystem ${ILANGUAGE_WINE_CRT_HEADERS}/../windows
  -D_NO_CRT_STDIO_INLINE -I${PROJECT_SOURCE_DIR}/include -Wall -Wextra -Werror
  # What Microsoft's static runtime would supply: no stack cookies, no
  # guarded statics, no sized delete.
  -fno-stack-protector -fno-threadsafe-statics -fno-sized-deallocation)
set(msvc_dir ${CMAKE_CURRENT_BINARY_DIR}/msvc)
file(MAKE_DIRECTORY ${msvc_dir})
add_custom_command(OUTPUT ${msvc_dir}/msvc_start.obj
  COMMAND ${ILANGUAGE_MSVC_CLANG} ${msvc_flags} -std=c++17 -c ${CMAKE_CURRENT_SOURCE_DIR}/capi/msvc_start.cpp
    -o ${msvc_dir}/msvc_start.obj
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capi/msvc_start.cpp VERBATIM)
# One target makes it, so that the hosts built side by side do not each make it.
add_custom_target(msvc_start DEPENDS ${msvc_dir}/msvc_start.obj)
foreach(host_and_language c_host:c cpp_host:cpp)
  string(REPLACE ":" ";" pair ${host_and_language})
  list(GET pair 0 host)
  list(GET pair 1 language)
  if(language STREQUAL "c")
    set(standard -x c -std=c11)
  else()
    set(standard -std=c++17)
  endif()
  set(exe ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${host}_msvc.exe)
  add_custom_command(OUTPUT ${exe}
    COMMAND ${ILANGUAGE_MSVC_CLANG} ${msvc_flags} ${standard} -c ${CMAKE_CURRENT_SOURCE_DIR}/capi/${host}.${language}
      -o ${msvc_dir}/${host}.obj
    COMMAND ${ILANGUAGE_LLD_LINK} /nologo /entry:mainCRTStartup /subsystem:console /nodefaultlib
      "/alternatename:??_7type_info@@6B@=ilang_type_info_vtable" /out:${exe}
      ${msvc_dir}/${host}.obj ${msvc_dir}/msvc_start.obj ${ILANGUAGE_MSVC_IMPORT_LIB}
      ${ILANGUAGE_WINE_IMPORT_LIBS}/libmsvcrt.a ${ILANGUAGE_WINE_IMPORT_LIBS}/libkernel32.a
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capi/${host}.${language} ${msvc_dir}/msvc_start.obj ILanguage
      ${PROJECT_SOURCE_DIR}/include/ilang.h ${PROJECT_SOURCE_DIR}/include/ilang.hpp
    COMMENT "Building ${host}_msvc.exe as a host of Microsoft's ABI" VERBATIM)
  add_custom_target(${host}_msvc ALL DEPENDS ${exe})
  add_dependencies(${host}_msvc msvc_start)
endforeach()
add_test(NAME MsvcAbiCHost COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/c_host_msvc.exe
  ${PROJECT_SOURCE_DIR}/examples/lang ${CMAKE_CURRENT_BINARY_DIR}/c_host_msvc_work)
add_test(NAME MsvcAbiCppHost COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/cpp_host_msvc.exe
  ${PROJECT_SOURCE_DIR}/examples/lang)
set_tests_properties(MsvcAbiCHost PROPERTIES PASS_REGULAR_EXPRESSION "c_host: every check passed")
set_tests_properties(MsvcAbiCppHost PROPERTIES PASS_REGULAR_EXPRESSION "cpp_host: every check passed")
