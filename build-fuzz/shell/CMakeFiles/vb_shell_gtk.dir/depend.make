# Empty dependencies file for vb_shell_gtk.
# This may be replaced when dependencies are built.
