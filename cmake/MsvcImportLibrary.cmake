# Run after libILanguage.dll is linked: an import library of the C interface
# in the form Microsoft's linker reads (ILanguage.lib), made by llvm-dlltool
# from the ilang_ lines of the export list the GNU linker wrote.
# -D DEF=... -D DLL=... -D LIB=... -D DLLTOOL=...
file(STRINGS ${DEF} exports REGEX "^[ \t]*ilang_")
list(TRANSFORM exports STRIP)
# By name only: the ordinals the GNU linker gave are no part of the interface.
list(TRANSFORM exports REPLACE " *@[0-9]+.*$" "")
list(JOIN exports "\n  " lines)
get_filename_component(dir ${LIB} DIRECTORY)
file(WRITE ${dir}/ilang.def "LIBRARY ${DLL}\nEXPORTS\n  ${lines}\n")
execute_process(COMMAND ${DLLTOOL} -m i386:x86-64 -D ${DLL} -d ${dir}/ilang.def -l ${LIB} COMMAND_ERROR_IS_FATAL ANY)
