// The system's OpenGL 1.1 declarations, and the types and constants of everything later.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
