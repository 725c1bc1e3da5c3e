file(REMOVE_RECURSE
  "CMakeFiles/vb_shell.dir/app.cpp.o"
  "CMakeFiles/vb_shell.dir/app.cpp.o.d"
  "CMakeFiles/vb_shell.dir/background_tasks.cpp.o"
  "CMakeFiles/vb_shell.dir/background_tasks.cpp.o.d"
  "CMakeFiles/vb_shell.dir/bridge.cpp.o"
  "CMakeFiles/vb_shell.dir/bridge.cpp.o.d"
  "CMakeFiles/vb_shell.dir/commands.cpp.o"
  "CMakeFiles/vb_shell.dir/commands.cpp.o.d"
  "CMakeFiles/vb_shell.dir/config.cpp.o"
  "CMakeFiles/vb_shell.dir/config.cpp.o.d"
  "CMakeFiles/vb_shell.dir/grants.cpp.o"
  "CMakeFiles/vb_shell.dir/grants.cpp.o.d"
  "CMakeFiles/vb_shell.dir/operations.cpp.o"
  "CMakeFiles/vb_shell.dir/operations.cpp.o.d"
  "CMakeFiles/vb_shell.dir/page_files.cpp.o"
  "CMakeFiles/vb_shell.dir/page_files.cpp.o.d"
  "CMakeFiles/vb_shell.dir/plugins/process.cpp.o"
  "CMakeFiles/vb_shell.dir/plugins/process.cpp.o.d"
  "CMakeFiles/vb_shell.dir/plugins/shell_open.cpp.o"
  "CMakeFiles/vb_shell.dir/plugins/shell_open.cpp.o.d"
  "libvb_shell.a"
  "libvb_shell.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_shell.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
