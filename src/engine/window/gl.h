#pragma once
// The OpenGL ES 3.0 functions the window and the renderer call: through libepoxy on the desktop,
// and on the web straight from the browser's WebGL 2, which has the same semantics.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
