# Every target of ours builds clean under -Wall -Wextra (and -Werror when ILANGUAGE_WERROR is on).
function(ilanguage_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ILANGUAGE_WERROR}>:-Werror>)
endfunction()
