
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/platform/linux/accessibility.cpp" "platform/CMakeFiles/vb_platform.dir/linux/accessibility.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/accessibility.cpp.o.d"
  "/work/wt/coreharden/platform/linux/app_data.cpp" "platform/CMakeFiles/vb_platform.dir/linux/app_data.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/app_data.cpp.o.d"
  "/work/wt/coreharden/platform/linux/bus_thread.cpp" "platform/CMakeFiles/vb_platform.dir/linux/bus_thread.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/bus_thread.cpp.o.d"
  "/work/wt/coreharden/platform/linux/keystrokes.cpp" "platform/CMakeFiles/vb_platform.dir/linux/keystrokes.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/keystrokes.cpp.o.d"
  "/work/wt/coreharden/platform/linux/mpris_players.cpp" "platform/CMakeFiles/vb_platform.dir/linux/mpris_players.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/mpris_players.cpp.o.d"
  "/work/wt/coreharden/platform/linux/pointer.cpp" "platform/CMakeFiles/vb_platform.dir/linux/pointer.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/pointer.cpp.o.d"
  "/work/wt/coreharden/platform/linux/portal_appearance.cpp" "platform/CMakeFiles/vb_platform.dir/linux/portal_appearance.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/portal_appearance.cpp.o.d"
  "/work/wt/coreharden/platform/linux/portal_screenshot.cpp" "platform/CMakeFiles/vb_platform.dir/linux/portal_screenshot.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/portal_screenshot.cpp.o.d"
  "/work/wt/coreharden/platform/linux/processes.cpp" "platform/CMakeFiles/vb_platform.dir/linux/processes.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/processes.cpp.o.d"
  "/work/wt/coreharden/platform/linux/system_handler.cpp" "platform/CMakeFiles/vb_platform.dir/linux/system_handler.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/system_handler.cpp.o.d"
  "/work/wt/coreharden/platform/linux/window_behaviour.cpp" "platform/CMakeFiles/vb_platform.dir/linux/window_behaviour.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/linux/window_behaviour.cpp.o.d"
  "/work/wt/coreharden/platform/log.cpp" "platform/CMakeFiles/vb_platform.dir/log.cpp.o" "gcc" "platform/CMakeFiles/vb_platform.dir/log.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
