file(REMOVE_RECURSE
  "CMakeFiles/now_playing_fuzzer.dir/now_playing_fuzzer.cpp.o"
  "CMakeFiles/now_playing_fuzzer.dir/now_playing_fuzzer.cpp.o.d"
  "now_playing_fuzzer"
  "now_playing_fuzzer.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/now_playing_fuzzer.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
