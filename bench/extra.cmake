# Wiring of the benchmarks beyond one program per listed bench/<name>.cpp: the shared
# generator and peers, the generator as a command, and the CI smoke runs.
add_library(ilanguage_bench_support STATIC
  support/BenchSupport.cpp support/Corpus.cpp support/ReferenceTable.cpp)
target_include_directories(ilanguage_bench_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(ilanguage_bench_support PUBLIC ILanguage)
ilanguage_warnings(ilanguage_bench_support)

foreach(name ${ILANGUAGE_BENCHES})
  target_link_libraries(bench_${name} PRIVATE ilanguage_bench_support)
endforeach()

# The compiled peers of the message table and of a host's start-up: Qt's
# translator and an ICU bundle (their compilers, lconvert and genrb, are run).
find_package(Qt5 QUIET COMPONENTS Core)
find_package(ICU QUIET COMPONENTS uc)
if(NOT Qt5_FOUND OR NOT ICU_FOUND)
  ilanguage_or_leave_out(ILANGUAGE_BUILD_BENCH)
  message(FATAL_ERROR "The benchmarks need Qt 5 and ICU: install qtbase5-dev and libicu-dev${ilanguage_leave_out}")
endif()
add_library(ilanguage_bench_peers STATIC support/Peers.cpp)
target_link_libraries(ilanguage_bench_peers PUBLIC ilanguage_bench_support Qt5::Core ICU::uc)
ilanguage_warnings(ilanguage_bench_peers)
target_link_libraries(bench_message PRIVATE ilanguage_bench_peers)
# The hostile message files are the fault tests' own.
target_include_directories(bench_hostile PRIVATE ${PROJECT_SOURCE_DIR}/tests)

if(TARGET bench_translator)
  target_compile_definitions(bench_translator PRIVATE ILANGUAGE_PROGRAM="$<TARGET_FILE:ilanguage>")
  add_dependencies(bench_translator ilanguage)
endif()

add_executable(genmessages tools/genmessages.cpp)
target_link_libraries(genmessages PRIVATE ilanguage_bench_support)
ilanguage_warnings(genmessages)

# Each benchmark runs once on tiny inputs; no timing is checked.
if(ILANGUAGE_BUILD_TESTS)
  foreach(name ${ILANGUAGE_BENCHES})
    add_test(NAME bench_smoke_${name} COMMAND bench_${name} --benchmark_min_time=0)
    set_tests_properties(bench_smoke_${name} PROPERTIES ENVIRONMENT ILANGUAGE_BENCH_SMOKE=1 TIMEOUT 300)
  endforeach()
endif()

# A host's start-up beside the machine's limit, a process a round (bench/startup-run).
add_executable(startup startup.cpp)
target_link_libraries(startup PRIVATE ilanguage_bench_support)
ilanguage_warnings(startup)
add_executable(startup_peers startup_peers.cpp)
target_link_libraries(startup_peers PRIVATE ilanguage_bench_peers)
ilanguage_warnings(startup_peers)
