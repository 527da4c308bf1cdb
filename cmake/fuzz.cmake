# libFuzzer targets over the core's parsers (clang only). Each has a seed corpus under
# tests/fuzz/corpus/<name>; ctest runs every target once over its corpus, `make fuzz` fuzzes.
# clang 14 with this libstdc++ has no std::source_location, which only the start-up code uses.
get_target_property(core_sources velmora_core SOURCES)
list(FILTER core_sources EXCLUDE REGEX "src/app/(version|context_thread|fatal)\\.cpp$")
set_property(TARGET velmora_core PROPERTY SOURCES ${core_sources})

set(FUZZ_TARGETS percent_decoding serving path_join glob write_file dispatcher z85)
add_custom_target(fuzz_targets)
foreach(name IN LISTS FUZZ_TARGETS)
  add_executable(${name}_fuzz tests/fuzz/${name}_fuzz.cpp)
  target_include_directories(${name}_fuzz PRIVATE tests/fuzz tests/native)
  target_link_libraries(${name}_fuzz PRIVATE velmora_core embed_assets_lib PkgConfig::BROTLI)
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name}_fuzz)
  add_test(NAME fuzz_corpus_${name} COMMAND ${name}_fuzz -runs=0 ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
endforeach()
