# The Node.js the front-end's build and the JavaScript tests run on: the build folder's own
# (BUILD/node/bin/node, put there by scripts/install-deps.sh when the system's Node is too old
# for the front-end's tools), otherwise the system's. The range is checked by the same shell
# function the install script uses, so the two never disagree.
#
# NODE: the node program; NODE_BIN_DIR: its folder, put first on PATH wherever npm runs
# (npm's own script starts through `env node`, and so do the package scripts).
set(build_node ${CMAKE_BINARY_DIR}/node/bin/node)
if(EXISTS ${build_node})
  set(NODE ${build_node} CACHE FILEPATH "Node.js of the page build and the JavaScript tests" FORCE)
elseif("${NODE}" STREQUAL "${build_node}" OR NOT EXISTS "${NODE}")
  unset(NODE CACHE)
endif()
find_program(NODE node REQUIRED)
find_program(NPM npm REQUIRED)
get_filename_component(NODE_BIN_DIR ${NODE} DIRECTORY)

execute_process(
  COMMAND bash -c "source \"$1\" && node_version_fits \"$(\"$2\" --version)\""
          _ ${CMAKE_SOURCE_DIR}/scripts/lib/node.sh ${NODE}
  RESULT_VARIABLE node_fits)
if(NOT node_fits EQUAL 0)
  execute_process(COMMAND ${NODE} --version OUTPUT_VARIABLE node_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  message(FATAL_ERROR
    "Node.js ${node_version} (${NODE}) is too old for the front-end's tools "
    "(see \"engines\" in frontend/package.json). Run: bash scripts/install-deps.sh ${CMAKE_BINARY_DIR} "
    "(it installs a Node that fits into ${CMAKE_BINARY_DIR}/node), then configure again.")
endif()

# Runs npm (and whatever it starts) on NODE: prefix a COMMAND with it.
set(NPM_ON_NODE ${CMAKE_COMMAND} -E env "PATH=${NODE_BIN_DIR}:$ENV{PATH}" ${NPM})
