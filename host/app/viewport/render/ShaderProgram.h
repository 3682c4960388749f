// ShaderProgram.h — compiles and links a GLSL program on the current context.
#pragma once

#include "GlApi.h"

#include <string>

// 0 and a message naming the failing stage when compiling or linking fails.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
