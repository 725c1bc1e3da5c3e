
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/shell/app.cpp" "shell/CMakeFiles/vb_shell.dir/app.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/app.cpp.o.d"
  "/work/wt/coreharden/shell/background_tasks.cpp" "shell/CMakeFiles/vb_shell.dir/background_tasks.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/background_tasks.cpp.o.d"
  "/work/wt/coreharden/shell/bridge.cpp" "shell/CMakeFiles/vb_shell.dir/bridge.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/bridge.cpp.o.d"
  "/work/wt/coreharden/shell/commands.cpp" "shell/CMakeFiles/vb_shell.dir/commands.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/commands.cpp.o.d"
  "/work/wt/coreharden/shell/config.cpp" "shell/CMakeFiles/vb_shell.dir/config.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/config.cpp.o.d"
  "/work/wt/coreharden/shell/grants.cpp" "shell/CMakeFiles/vb_shell.dir/grants.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/grants.cpp.o.d"
  "/work/wt/coreharden/shell/operations.cpp" "shell/CMakeFiles/vb_shell.dir/operations.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/operations.cpp.o.d"
  "/work/wt/coreharden/shell/page_files.cpp" "shell/CMakeFiles/vb_shell.dir/page_files.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/page_files.cpp.o.d"
  "/work/wt/coreharden/shell/plugins/process.cpp" "shell/CMakeFiles/vb_shell.dir/plugins/process.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/plugins/process.cpp.o.d"
  "/work/wt/coreharden/shell/plugins/shell_open.cpp" "shell/CMakeFiles/vb_shell.dir/plugins/shell_open.cpp.o" "gcc" "shell/CMakeFiles/vb_shell.dir/plugins/shell_open.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/json/CMakeFiles/vb_json.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
