# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/build
# Build directory: /work/wt/coreharden/build-fuzz/tests/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[build.node_choice]=] "bash" "/work/wt/coreharden/tests/build/node_choice.sh")
set_tests_properties([=[build.node_choice]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/build/CMakeLists.txt;2;add_test;/work/wt/coreharden/tests/build/CMakeLists.txt;0;")
