# CMake generated Testfile for 
# Source directory: /work/wt/coreharden
# Build directory: /work/wt/coreharden/build-fuzz
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("platform")
subdirs("frontend")
subdirs("shell")
subdirs("src")
subdirs("tests")
