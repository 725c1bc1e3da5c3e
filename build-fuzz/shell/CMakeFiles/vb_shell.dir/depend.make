# Empty dependencies file for vb_shell.
# This may be replaced when dependencies are built.
