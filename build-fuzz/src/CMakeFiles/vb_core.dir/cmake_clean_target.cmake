file(REMOVE_RECURSE
  "libvb_core.a"
)
