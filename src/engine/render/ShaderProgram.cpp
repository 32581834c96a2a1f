/*
 * Compiles a vertex and a fragment body and links them into one GL program, with an error text
 * that names the failing stage. Build runs both bodies through Compile, which puts the version
 * header and the defines in front, then links and lets the stage objects go. Building and
 * releasing need a current GL context.
 */
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <vector>

namespace {
const char* Header() {
    // GLES wants its own version line and default precisions; the bodies are the same.
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint Compile(GLenum type, const char* body, const std::string& defines, std::string& log) {
    GLuint s = glCreateShader(type);
    // GLSL wants the version line before anything else, and the defines must precede the body
    // whose #ifdefs test them.
    const char* parts[3] = {Header(), defines.c_str(), body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one zeroed character, so a reported log length of 0 still reads as an empty
        // string.
        std::vector<char> buf(static_cast<size_t>(std::max(n, 1)));
        glGetShaderInfoLog(s, n, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
    if (program_) glDeleteProgram(program_);
    // Zeroing the id lets the destructor follow an explicit Release without deleting twice.
    program_ = 0;
}

bool ShaderProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
                          const std::string& defines) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, defines, log);
    if (!vs) {
        error = std::string("shader ") + name + ", vertex stage: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, defines, log);
    if (!fs) {
        // The vertex stage has compiled but belongs to no program yet, so it must be freed here.
        glDeleteShader(vs);
        error = std::string("shader ") + name + ", fragment stage: " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // GL only marks attached shaders for deletion and frees them along with the program, so this
    // can come before the link status is known and covers both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> buf(static_cast<size_t>(std::max(n, 1)));
        glGetProgramInfoLog(program_, n, nullptr, buf.data());
        error = std::string("shader ") + name + ", link: " + buf.data();
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}
