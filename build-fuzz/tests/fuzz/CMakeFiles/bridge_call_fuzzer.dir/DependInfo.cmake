
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/build-fuzz/src/command_list.cpp" "tests/fuzz/CMakeFiles/bridge_call_fuzzer.dir/__/__/src/command_list.cpp.o" "gcc" "tests/fuzz/CMakeFiles/bridge_call_fuzzer.dir/__/__/src/command_list.cpp.o.d"
  "/work/wt/coreharden/tests/fuzz/bridge_call_fuzzer.cpp" "tests/fuzz/CMakeFiles/bridge_call_fuzzer.dir/bridge_call_fuzzer.cpp.o" "gcc" "tests/fuzz/CMakeFiles/bridge_call_fuzzer.dir/bridge_call_fuzzer.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/src/CMakeFiles/vb_core_services.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/shell/CMakeFiles/vb_shell.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/json/CMakeFiles/vb_json.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
