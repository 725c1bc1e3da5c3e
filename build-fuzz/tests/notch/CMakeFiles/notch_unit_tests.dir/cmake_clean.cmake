file(REMOVE_RECURSE
  "CMakeFiles/notch_unit_tests.dir/fifo_mutex_test.cpp.o"
  "CMakeFiles/notch_unit_tests.dir/fifo_mutex_test.cpp.o.d"
  "CMakeFiles/notch_unit_tests.dir/hover_tracker_test.cpp.o"
  "CMakeFiles/notch_unit_tests.dir/hover_tracker_test.cpp.o.d"
  "CMakeFiles/notch_unit_tests.dir/hover_zones_test.cpp.o"
  "CMakeFiles/notch_unit_tests.dir/hover_zones_test.cpp.o.d"
  "CMakeFiles/notch_unit_tests.dir/tray_menu_test.cpp.o"
  "CMakeFiles/notch_unit_tests.dir/tray_menu_test.cpp.o.d"
  "notch_unit_tests"
  "notch_unit_tests.pdb"
  "notch_unit_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/notch_unit_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
