file(REMOVE_RECURSE
  "CMakeFiles/vb_shell_tests.dir/command_table_test.cpp.o"
  "CMakeFiles/vb_shell_tests.dir/command_table_test.cpp.o.d"
  "CMakeFiles/vb_shell_tests.dir/grants_test.cpp.o"
  "CMakeFiles/vb_shell_tests.dir/grants_test.cpp.o.d"
  "CMakeFiles/vb_shell_tests.dir/main_thread_test.cpp.o"
  "CMakeFiles/vb_shell_tests.dir/main_thread_test.cpp.o.d"
  "CMakeFiles/vb_shell_tests.dir/page_files_test.cpp.o"
  "CMakeFiles/vb_shell_tests.dir/page_files_test.cpp.o.d"
  "vb_shell_tests"
  "vb_shell_tests.pdb"
  "vb_shell_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_shell_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
