# Empty compiler generated dependencies file for vellumbar.
# This may be replaced when dependencies are built.
