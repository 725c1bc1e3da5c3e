# The tree's layers, and the build's hold on them.
#
# Sources include each other from the folder down ("platform/processes.hpp",
# "shell/app.hpp", "src/settings.hpp"). There is no include directory common to all:
# each library adds an include root of its own that holds nothing but a link to its
# folder, and hands it on only to what links the library. A file can therefore include
# only the layers its target links; anything else does not compile.

# Gives `target` (and, for PUBLIC or INTERFACE, what links it) the headers of `folder`.
function(vb_layer_headers target scope folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Every target whose headers `target` compiles with: what it links itself, and what
# those hand on (their PUBLIC and INTERFACE links; not what they link PRIVATE).
function(vb_reached target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(current STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> is a link dependency without x's headers: not reached for this check.
      if(NOT link MATCHES "^\\$<LINK_ONLY:")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when `target` reaches any of the targets named after it.
function(vb_forbid_reaching target)
  vb_reached(${target} reached)
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST reached)
      message(FATAL_ERROR "${target} must not depend on ${forbidden}: see the layers in README.md")
    endif()
  endforeach()
endfunction()
