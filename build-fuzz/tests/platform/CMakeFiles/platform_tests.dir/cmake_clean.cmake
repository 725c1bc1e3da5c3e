file(REMOVE_RECURSE
  "CMakeFiles/platform_tests.dir/bounded_json_test.cpp.o"
  "CMakeFiles/platform_tests.dir/bounded_json_test.cpp.o.d"
  "platform_tests"
  "platform_tests.pdb"
  "platform_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
