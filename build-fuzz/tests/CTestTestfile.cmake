# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests
# Build directory: /work/wt/coreharden/build-fuzz/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("build")
subdirs("core")
subdirs("e2e")
subdirs("fuzz")
subdirs("notch")
subdirs("platform")
subdirs("shell")
