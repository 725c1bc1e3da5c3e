
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/tests/notch/window_behaviour_test.cpp" "tests/notch/CMakeFiles/notch_window_behaviour_tests.dir/window_behaviour_test.cpp.o" "gcc" "tests/notch/CMakeFiles/notch_window_behaviour_tests.dir/window_behaviour_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
