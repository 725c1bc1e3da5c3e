# Empty dependencies file for core_shell_tests.
# This may be replaced when dependencies are built.
