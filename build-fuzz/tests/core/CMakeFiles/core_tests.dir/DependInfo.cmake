
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/tests/core/dimensions_test.cpp" "tests/core/CMakeFiles/core_tests.dir/dimensions_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/dimensions_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/keystroke_actions_test.cpp" "tests/core/CMakeFiles/core_tests.dir/keystroke_actions_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/keystroke_actions_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/mpris_music_test.cpp" "tests/core/CMakeFiles/core_tests.dir/mpris_music_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/mpris_music_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/music_test.cpp" "tests/core/CMakeFiles/core_tests.dir/music_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/music_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/now_playing_poller_test.cpp" "tests/core/CMakeFiles/core_tests.dir/now_playing_poller_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/now_playing_poller_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/permissions_test.cpp" "tests/core/CMakeFiles/core_tests.dir/permissions_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/permissions_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/preferences_crash_test.cpp" "tests/core/CMakeFiles/core_tests.dir/preferences_crash_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/preferences_crash_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/preferences_test.cpp" "tests/core/CMakeFiles/core_tests.dir/preferences_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/preferences_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/processes_test.cpp" "tests/core/CMakeFiles/core_tests.dir/processes_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/processes_test.cpp.o.d"
  "/work/wt/coreharden/tests/core/test_support.cpp" "tests/core/CMakeFiles/core_tests.dir/test_support.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/test_support.cpp.o.d"
  "/work/wt/coreharden/tests/core/xtest_keystrokes_test.cpp" "tests/core/CMakeFiles/core_tests.dir/xtest_keystrokes_test.cpp.o" "gcc" "tests/core/CMakeFiles/core_tests.dir/xtest_keystrokes_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/src/CMakeFiles/vb_core_services.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform_fakes.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/json/CMakeFiles/vb_json.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
