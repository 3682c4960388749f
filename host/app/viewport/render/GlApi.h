// GlApi.h — the OpenGL 3.3 core entry points the viewport calls.
// They are linked from the vendor-neutral libOpenGL, which dispatches to
// whatever context is current on the thread: a raw EGL context headless, or
// the context of a QOpenGLWidget in the GUI. That keeps the renderer free of
// any windowing system and of a function loader.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
