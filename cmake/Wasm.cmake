# The browser's toolchain (emscripten): the engine, the game and the headless runner as
# WebAssembly, run under node by the scenario tests (`make wasm-test`).
#
# Debian's nlohmann_json and CLI11 packages put /usr/include on the include path, which
# would pull the host's C library headers into the wasm build. Their headers go in
# through folders that hold nothing but a link to them.
set(FIVELANES_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(lib nlohmann CLI)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "wasm build: /usr/include/${lib} is missing (scripts/setup-deps.sh installs it)")
  endif()
  file(MAKE_DIRECTORY ${FIVELANES_HOST_HEADERS}/${lib})
  file(CREATE_LINK /usr/include/${lib} ${FIVELANES_HOST_HEADERS}/${lib}/${lib} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE
  ${FIVELANES_HOST_HEADERS}/nlohmann)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${FIVELANES_HOST_HEADERS}/CLI)

# Line tables only, for the page's source map (the module itself ships without them).
add_compile_options(-gline-tables-only)

# The loaders report errors in files by exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emcc's JavaScript passes find Debian's node modules (acorn) only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
