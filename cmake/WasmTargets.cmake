# The wasm build's own targets (after the engine, the game and the runner's libraries).

# The engine's set-up that the browser shares with the desktop, without the desktop's
# services.
add_library(fivelanes_boot STATIC src/frontend/common/Boot.cpp)
target_link_libraries(fivelanes_boot PUBLIC fivelanes_game fivelanes_os_posix)
fivelanes_warnings(fivelanes_boot)

# The headless runner under node: the same command line as `fivelanes --headless`, with
# the host's files (scripts, assets, the data folder) through NODERAWFS.
add_executable(fivelanes-headless src/app/node/HeadlessMain.cpp)
target_link_libraries(fivelanes-headless PRIVATE fivelanes_headless fivelanes_boot CLI11::CLI11)
target_link_options(fivelanes-headless PRIVATE
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)
fivelanes_warnings(fivelanes-headless)

# What the scenario tests start: node with the flags node 20 needs for emscripten 3.1.6.
find_program(FIVELANES_NODE NAMES node nodejs REQUIRED)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fivelanes-headless-node
  CONTENT "#!/bin/sh\nexec '${FIVELANES_NODE}' --no-experimental-fetch '$<TARGET_FILE:fivelanes-headless>' \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(FIVELANES_SCENARIO_RUNNER ${CMAKE_BINARY_DIR}/fivelanes-headless-node)
