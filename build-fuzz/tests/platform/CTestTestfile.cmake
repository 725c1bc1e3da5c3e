# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/platform
# Build directory: /work/wt/coreharden/build-fuzz/tests/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/coreharden/build-fuzz/tests/platform/platform_tests[1]_include.cmake")
