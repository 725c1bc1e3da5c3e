# Empty dependencies file for vb_page_files.
# This may be replaced when dependencies are built.
