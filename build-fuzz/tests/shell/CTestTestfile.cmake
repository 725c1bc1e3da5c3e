# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/shell
# Build directory: /work/wt/coreharden/build-fuzz/tests/shell
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/coreharden/build-fuzz/tests/shell/vb_shell_tests[1]_include.cmake")
