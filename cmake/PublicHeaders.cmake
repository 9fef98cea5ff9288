# The headers a host can use: the library's classes, the platform types they
# take and return, and the framework's link interface. The readers of native
# files and the shortcut file writer are internal and stay in the tree.
# ilanguage_public_header_tree(DIR) copies them into DIR, the one folder the
# library's build interface shows, so that a project that adds this one with
# add_subdirectory sees exactly what an installed package has.
set(ILANGUAGE_PUBLIC_HEADERS
  include/CQelMSGFileCtrl.h include/CQelMSGFunction.h include/CQelMSGInfo.h include/CQelMSGParser.h
  include/ilang.h include/ilang.hpp
  platform/AfxException.h platform/CArray.h platform/CFileFind.h platform/CFileStatus.h
  platform/CString.h platform/WideUnits.h qel_link/ILanguageLib.h)
list(TRANSFORM ILANGUAGE_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/)
list(APPEND ILANGUAGE_PUBLIC_HEADERS
  ${ILANGUAGE_BACKEND_DIR}/CDC.h ${ILANGUAGE_BACKEND_DIR}/LastError.h ${ILANGUAGE_BACKEND_DIR}/WinTypes.h)
if(NOT WIN32)
  list(APPEND ILANGUAGE_PUBLIC_HEADERS ${ILANGUAGE_BACKEND_DIR}/FreeTypeFont.h)
endif()
list(APPEND ILANGUAGE_PUBLIC_HEADERS ${ILANGUAGE_GENERATED_INCLUDE_DIR}/QelExport.h)

function(ilanguage_public_header_tree dir)
  foreach(header ${ILANGUAGE_PUBLIC_HEADERS})
    get_filename_component(name ${header} NAME)
    # Copied again whenever the header changes (CMake reruns for it).
    configure_file(${header} ${dir}/${name} COPYONLY)
  endforeach()
endfunction()
