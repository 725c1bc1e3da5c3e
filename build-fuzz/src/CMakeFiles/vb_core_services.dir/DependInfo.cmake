
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/src/artwork.cpp" "src/CMakeFiles/vb_core_services.dir/artwork.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/artwork.cpp.o.d"
  "/work/wt/coreharden/src/bridge_records.cpp" "src/CMakeFiles/vb_core_services.dir/bridge_records.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/bridge_records.cpp.o.d"
  "/work/wt/coreharden/src/desktop_screenshots.cpp" "src/CMakeFiles/vb_core_services.dir/desktop_screenshots.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/desktop_screenshots.cpp.o.d"
  "/work/wt/coreharden/src/dimensions.cpp" "src/CMakeFiles/vb_core_services.dir/dimensions.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/dimensions.cpp.o.d"
  "/work/wt/coreharden/src/keystroke_actions.cpp" "src/CMakeFiles/vb_core_services.dir/keystroke_actions.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/keystroke_actions.cpp.o.d"
  "/work/wt/coreharden/src/mpris_backend.cpp" "src/CMakeFiles/vb_core_services.dir/mpris_backend.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/mpris_backend.cpp.o.d"
  "/work/wt/coreharden/src/mpris_music.cpp" "src/CMakeFiles/vb_core_services.dir/mpris_music.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/mpris_music.cpp.o.d"
  "/work/wt/coreharden/src/music.cpp" "src/CMakeFiles/vb_core_services.dir/music.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/music.cpp.o.d"
  "/work/wt/coreharden/src/music_backend.cpp" "src/CMakeFiles/vb_core_services.dir/music_backend.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/music_backend.cpp.o.d"
  "/work/wt/coreharden/src/now_playing_poller.cpp" "src/CMakeFiles/vb_core_services.dir/now_playing_poller.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/now_playing_poller.cpp.o.d"
  "/work/wt/coreharden/src/now_playing_reports.cpp" "src/CMakeFiles/vb_core_services.dir/now_playing_reports.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/now_playing_reports.cpp.o.d"
  "/work/wt/coreharden/src/now_playing_script.cpp" "src/CMakeFiles/vb_core_services.dir/now_playing_script.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/now_playing_script.cpp.o.d"
  "/work/wt/coreharden/src/preferences_file.cpp" "src/CMakeFiles/vb_core_services.dir/preferences_file.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/preferences_file.cpp.o.d"
  "/work/wt/coreharden/src/settings.cpp" "src/CMakeFiles/vb_core_services.dir/settings.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/settings.cpp.o.d"
  "/work/wt/coreharden/src/text.cpp" "src/CMakeFiles/vb_core_services.dir/text.cpp.o" "gcc" "src/CMakeFiles/vb_core_services.dir/text.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/json/CMakeFiles/vb_json.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
