#pragma once
// A linked GL program from vertex and fragment bodies written to the GLSL subset that both
// desktop GL 3.3 core and GLES 3.0 accept; the version line is chosen at run time.
#include <epoxy/gl.h>

#include <string>

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's message in `error`, naming `name`.
    // `defines` is inserted after the version line ("#define SHADOWS\n").
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
               const std::string& defines = {});
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }
    void Release();

private:
    GLuint program_ = 0;
};
