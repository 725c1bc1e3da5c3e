file(REMOVE_RECURSE
  "libvb_json.a"
)
