file(REMOVE_RECURSE
  "CMakeFiles/vb_e2e_shell_host.dir/shell_host.cpp.o"
  "CMakeFiles/vb_e2e_shell_host.dir/shell_host.cpp.o.d"
  "vb_e2e_shell_host"
  "vb_e2e_shell_host.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_e2e_shell_host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
