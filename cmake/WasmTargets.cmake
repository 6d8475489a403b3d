# The wasm build's own targets (after the engine, the game, the common front-end library
# and the runner's).

# The headless runner under node: the same command line as `fivelanes --headless`, with
# the host's files (scripts, assets, the data folder) through NODERAWFS.
add_executable(fivelanes-headless src/app/node/HeadlessMain.cpp src/app/CommandLine.cpp)
target_link_libraries(fivelanes-headless PRIVATE fivelanes_headless CLI11::CLI11)
target_link_options(fivelanes-headless PRIVATE
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)
fivelanes_warnings(fivelanes-headless)

# What the scenario tests start: node with the flags node 20 needs for emscripten 3.1.6.
find_program(FIVELANES_NODE NAMES node nodejs REQUIRED)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fivelanes-headless-node
  CONTENT "#!/bin/sh\nexec '${FIVELANES_NODE}' --no-experimental-fetch '$<TARGET_FILE:fivelanes-headless>' \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(FIVELANES_SCENARIO_RUNNER ${CMAKE_BINARY_DIR}/fivelanes-headless-node)

# The browser's front end: the page's module, with the built-in assets packed into its
# data file, assembled with the page, the manifest, the icons and the service worker
# into build/web by `make web` (the `web` target).
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS src/frontend/web/*.cpp src/frontend/gles2/*.cpp
  src/os/web/*.cpp)
add_executable(fivelanes-web ${WEB_SOURCES})
target_link_libraries(fivelanes-web PRIVATE fivelanes_common)
target_link_options(fivelanes-web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -gsource-map --source-map-base=./
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets")
set_property(TARGET fivelanes-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/assets/build.json)
fivelanes_warnings(fivelanes-web)
file(GLOB_RECURSE WEB_SITE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/frontend/web/site/*)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(FIVELANES_WEB_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where `make web` puts the site")
add_custom_command(OUTPUT ${FIVELANES_WEB_DIR}/sw.js
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make-web-site.py ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR}/src/frontend/web/site ${FIVELANES_WEB_DIR}
  DEPENDS fivelanes-web ${WEB_SITE_FILES} ${WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/tools/make-web-site.py
  COMMENT "Assembling the web site in ${FIVELANES_WEB_DIR}"
  VERBATIM)
add_custom_target(web DEPENDS ${FIVELANES_WEB_DIR}/sw.js)
