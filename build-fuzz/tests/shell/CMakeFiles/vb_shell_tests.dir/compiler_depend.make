# Empty compiler generated dependencies file for vb_shell_tests.
# This may be replaced when dependencies are built.
