// OpenGL 3.3 core for the front end. Debian's libGL (glvnd) exports every core entry point, so the
// prototypes are declared and called directly; no loader is needed.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
