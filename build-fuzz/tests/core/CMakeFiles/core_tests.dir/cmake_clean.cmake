file(REMOVE_RECURSE
  "CMakeFiles/core_tests.dir/dimensions_test.cpp.o"
  "CMakeFiles/core_tests.dir/dimensions_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/keystroke_actions_test.cpp.o"
  "CMakeFiles/core_tests.dir/keystroke_actions_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/mpris_music_test.cpp.o"
  "CMakeFiles/core_tests.dir/mpris_music_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/music_test.cpp.o"
  "CMakeFiles/core_tests.dir/music_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/now_playing_poller_test.cpp.o"
  "CMakeFiles/core_tests.dir/now_playing_poller_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/permissions_test.cpp.o"
  "CMakeFiles/core_tests.dir/permissions_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/preferences_crash_test.cpp.o"
  "CMakeFiles/core_tests.dir/preferences_crash_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/preferences_test.cpp.o"
  "CMakeFiles/core_tests.dir/preferences_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/processes_test.cpp.o"
  "CMakeFiles/core_tests.dir/processes_test.cpp.o.d"
  "CMakeFiles/core_tests.dir/test_support.cpp.o"
  "CMakeFiles/core_tests.dir/test_support.cpp.o.d"
  "CMakeFiles/core_tests.dir/xtest_keystrokes_test.cpp.o"
  "CMakeFiles/core_tests.dir/xtest_keystrokes_test.cpp.o.d"
  "core_tests"
  "core_tests.pdb"
  "core_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/core_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
