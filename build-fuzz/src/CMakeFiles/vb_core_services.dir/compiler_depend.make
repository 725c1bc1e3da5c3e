# Empty compiler generated dependencies file for vb_core_services.
# This may be replaced when dependencies are built.
