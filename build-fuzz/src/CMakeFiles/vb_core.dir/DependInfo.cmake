
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/src/app.cpp" "src/CMakeFiles/vb_core.dir/app.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/app.cpp.o.d"
  "/work/wt/coreharden/src/app_config.cpp" "src/CMakeFiles/vb_core.dir/app_config.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/app_config.cpp.o.d"
  "/work/wt/coreharden/build-fuzz/src/build_settings.cpp" "src/CMakeFiles/vb_core.dir/build_settings.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/build_settings.cpp.o.d"
  "/work/wt/coreharden/build-fuzz/src/command_list.cpp" "src/CMakeFiles/vb_core.dir/command_list.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/command_list.cpp.o.d"
  "/work/wt/coreharden/src/commands.cpp" "src/CMakeFiles/vb_core.dir/commands.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/commands.cpp.o.d"
  "/work/wt/coreharden/src/hover_tracker.cpp" "src/CMakeFiles/vb_core.dir/hover_tracker.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/hover_tracker.cpp.o.d"
  "/work/wt/coreharden/src/hover_zones.cpp" "src/CMakeFiles/vb_core.dir/hover_zones.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/hover_zones.cpp.o.d"
  "/work/wt/coreharden/src/notch_expansion.cpp" "src/CMakeFiles/vb_core.dir/notch_expansion.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/notch_expansion.cpp.o.d"
  "/work/wt/coreharden/src/now_playing_task.cpp" "src/CMakeFiles/vb_core.dir/now_playing_task.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/now_playing_task.cpp.o.d"
  "/work/wt/coreharden/src/settings_window.cpp" "src/CMakeFiles/vb_core.dir/settings_window.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/settings_window.cpp.o.d"
  "/work/wt/coreharden/src/setup_hook.cpp" "src/CMakeFiles/vb_core.dir/setup_hook.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/setup_hook.cpp.o.d"
  "/work/wt/coreharden/src/tray_menu.cpp" "src/CMakeFiles/vb_core.dir/tray_menu.cpp.o" "gcc" "src/CMakeFiles/vb_core.dir/tray_menu.cpp.o.d"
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
