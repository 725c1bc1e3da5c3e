
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/tests/notch/fifo_mutex_test.cpp" "tests/notch/CMakeFiles/notch_unit_tests.dir/fifo_mutex_test.cpp.o" "gcc" "tests/notch/CMakeFiles/notch_unit_tests.dir/fifo_mutex_test.cpp.o.d"
  "/work/wt/coreharden/tests/notch/hover_tracker_test.cpp" "tests/notch/CMakeFiles/notch_unit_tests.dir/hover_tracker_test.cpp.o" "gcc" "tests/notch/CMakeFiles/notch_unit_tests.dir/hover_tracker_test.cpp.o.d"
  "/work/wt/coreharden/tests/notch/hover_zones_test.cpp" "tests/notch/CMakeFiles/notch_unit_tests.dir/hover_zones_test.cpp.o" "gcc" "tests/notch/CMakeFiles/notch_unit_tests.dir/hover_zones_test.cpp.o.d"
  "/work/wt/coreharden/tests/notch/tray_menu_test.cpp" "tests/notch/CMakeFiles/notch_unit_tests.dir/tray_menu_test.cpp.o" "gcc" "tests/notch/CMakeFiles/notch_unit_tests.dir/tray_menu_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/src/CMakeFiles/vb_core.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform_fakes.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/src/CMakeFiles/vb_core_services.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/shell/CMakeFiles/vb_shell_gtk.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/frontend/CMakeFiles/vb_page_files.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/shell/CMakeFiles/vb_shell.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/json/CMakeFiles/vb_json.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
