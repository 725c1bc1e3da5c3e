file(REMOVE_RECURSE
  "libvb_platform.a"
)
