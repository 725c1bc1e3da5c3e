file(REMOVE_RECURSE
  "CMakeFiles/preferences_fuzzer.dir/preferences_fuzzer.cpp.o"
  "CMakeFiles/preferences_fuzzer.dir/preferences_fuzzer.cpp.o.d"
  "preferences_fuzzer"
  "preferences_fuzzer.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/preferences_fuzzer.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
