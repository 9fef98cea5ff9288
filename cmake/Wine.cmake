# A Windows build made on Linux runs its programs under Wine (the tests, their
# listing, the example host) through one script with a Wine prefix of the
# build folder's own and without Wine's diagnostics. The first program to run
# makes the prefix, under a lock, so that programs started together wait for
# it; the lock is not handed to the services Wine leaves running.
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ILANGUAGE_WINE wine)
  if(NOT ILANGUAGE_WINE)
    message(FATAL_ERROR "ILanguage's Windows programs run under Wine here: install wine64 and wine")
  endif()
  set(ILANGUAGE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/run-wine CONTENT [[#!/bin/sh
export WINEPREFIX='@ILANGUAGE_WINE_PREFIX@' WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
flock -o "$WINEPREFIX/.lock" sh -c '[ -f "$WINEPREFIX/.made" ] || { wineboot --init >/dev/null 2>&1 && touch "$WINEPREFIX/.made"; }'
# The services Wine starts for a program outlive it and keep its output
# open: the program writes to files, which are passed on once it has ended.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
'@ILANGUAGE_WINE@' "$@" >"$out" 2>"$err"
status=$?
# Now and then under load (two runs in some 8,000 here) a program under Wine
# writes nothing to either stream and exits 1, as one started without its
# standard handles would; no program of this project ends so. Such a run is
# made once more, and noted in wine-retries.log, which scripts/test shows.
if [ "$status" -eq 1 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "$(date '+%F %T') $*" >>'@PROJECT_BINARY_DIR@/wine-retries.log'
  '@ILANGUAGE_WINE@' "$@" >"$out" 2>"$err"
  status=$?
fi
cat "$out"
cat "$err" >&2
exit $status
]] @ONLY)
  file(CHMOD ${PROJECT_BINARY_DIR}/run-wine PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/run-wine)
endif()
if(WIN32)
  # Windows finds a program's DLLs beside it: every DLL and program of the
  # build goes in one folder.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endif()
