file(REMOVE_RECURSE
  "CMakeFiles/vb_json.dir/bounded_json.cpp.o"
  "CMakeFiles/vb_json.dir/bounded_json.cpp.o.d"
  "libvb_json.a"
  "libvb_json.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_json.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
