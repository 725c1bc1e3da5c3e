# Empty compiler generated dependencies file for vb_platform.
# This may be replaced when dependencies are built.
