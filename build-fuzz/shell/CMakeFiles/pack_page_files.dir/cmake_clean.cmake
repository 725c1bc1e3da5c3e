file(REMOVE_RECURSE
  "CMakeFiles/pack_page_files.dir/tools/pack_page_files.cpp.o"
  "CMakeFiles/pack_page_files.dir/tools/pack_page_files.cpp.o.d"
  "pack_page_files"
  "pack_page_files.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pack_page_files.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
