file(REMOVE_RECURSE
  "/work/wt/coreharden/frontend/node_modules/.vellumbar-npm-ci.stamp"
  "CMakeFiles/vb_page_files.dir/page_files_blob.S.o"
  "CMakeFiles/vb_page_files.dir/page_files_table.cpp.o"
  "CMakeFiles/vb_page_files.dir/page_files_table.cpp.o.d"
  "libvb_page_files.a"
  "libvb_page_files.pdb"
  "page-build.stamp"
  "page_files.bin"
  "page_files_blob.S"
  "page_files_table.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang ASM CXX)
  include(CMakeFiles/vb_page_files.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
