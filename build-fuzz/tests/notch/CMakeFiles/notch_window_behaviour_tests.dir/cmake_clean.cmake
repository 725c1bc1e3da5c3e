file(REMOVE_RECURSE
  "CMakeFiles/notch_window_behaviour_tests.dir/window_behaviour_test.cpp.o"
  "CMakeFiles/notch_window_behaviour_tests.dir/window_behaviour_test.cpp.o.d"
  "notch_window_behaviour_tests"
  "notch_window_behaviour_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/notch_window_behaviour_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
