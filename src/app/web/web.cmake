# The game as a web page: gunsight.html (from shell.html), gunsight.js, gunsight.wasm, and
# gunsight.data with the content and the interface font, which the page loads before the game
# starts. WebGL 2 gives the renderer its OpenGL ES 3.0; the browser's storage keeps the data folder.
set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set_target_properties(gunsight PROPERTIES SUFFIX ".html")
target_link_options(gunsight PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=8388608
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=callMain
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js -sMINIFY_HTML=0
  # SDL's audio for the web calls two of emscripten's JavaScript functions that are added only when
  # asked for; their names start with "$", which no shell passes on unharmed, hence the file.
  @${WEB_DIR}/sdl_audio.rsp
  --shell-file ${WEB_DIR}/shell.html --pre-js ${WEB_DIR}/pre.js
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
  "--preload-file=${FONT}@${FONT}")
set_property(TARGET gunsight APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/shell.html ${WEB_DIR}/pre.js)
