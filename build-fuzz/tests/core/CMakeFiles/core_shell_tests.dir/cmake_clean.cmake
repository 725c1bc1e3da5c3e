file(REMOVE_RECURSE
  "CMakeFiles/core_shell_tests.dir/commands_test.cpp.o"
  "CMakeFiles/core_shell_tests.dir/commands_test.cpp.o.d"
  "CMakeFiles/core_shell_tests.dir/program_grants_test.cpp.o"
  "CMakeFiles/core_shell_tests.dir/program_grants_test.cpp.o.d"
  "CMakeFiles/core_shell_tests.dir/test_support.cpp.o"
  "CMakeFiles/core_shell_tests.dir/test_support.cpp.o.d"
  "core_shell_tests"
  "core_shell_tests.pdb"
  "core_shell_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/core_shell_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
