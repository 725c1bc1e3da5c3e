# Empty compiler generated dependencies file for vb_core.
# This may be replaced when dependencies are built.
