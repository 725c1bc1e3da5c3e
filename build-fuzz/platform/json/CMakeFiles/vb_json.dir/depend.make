# Empty dependencies file for vb_json.
# This may be replaced when dependencies are built.
