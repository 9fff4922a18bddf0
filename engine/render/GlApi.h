// The OpenGL entry points the renderer uses, loaded at run time through a loader function
// (SDL_GL_GetProcAddress) so one build links on desktop GL 3.3 core and on GLES 3.0.
// Only the common subset of both is listed; calls go through engine::gl::<Name>.
#pragma once
// Declares one global function pointer per OpenGL call, all driven by a single table,
// TF_GL_FUNCTIONS. The table is expanded three times with different row macros: here to declare
// the pointers, and in GlApi.cpp to define them as null and to load them. Load has to succeed
// before anything is called through engine::gl, and on some platforms the loader needs a current
// GL context to find the symbols. This define must stay above the include: gl3.h otherwise turns
// its prototypes on, while with 0 it supplies just the types, constants and PFN typedefs that the
// table needs.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// Each row is the pointer's typedef, its name in engine::gl and the C symbol. For example, the
// Clear row becomes `extern PFNGLCLEARPROC Clear;` here, `PFNGLCLEARPROC Clear = nullptr;` in
// GlApi.cpp, and a call to loader("glClear") in Load. To add a call, add one row; every row but
// the last ends in a backslash, and rows take no semicolon because the row macros bring their own.
// Load requires every row, so a symbol missing on one platform makes loading fail there. Load also
// casts whatever the loader returns, so the compiler cannot notice a typedef that does not match
// its symbol.
#define TF_GL_FUNCTIONS(X)                                                                      \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                                     \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                        \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                              \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                               \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                           \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                               \
  X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                                 \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                              \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                                     \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)          \
  X(PFNGLCLEARPROC, Clear, glClear)                                                             \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                              \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                                     \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                                     \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                        \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                                    \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                                     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                      \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                                     \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                        \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                                  \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                      \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                                 \
  X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                                 \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                                       \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                              \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers, glDrawBuffers)                                           \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)             \
  X(PFNGLENABLEPROC, Enable, glEnable)                                                          \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)       \
  X(PFNGLFINISHPROC, Finish, glFinish)                                                          \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)                \
  X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                                 \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                              \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                               \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                               \
  X(PFNGLGETERRORPROC, GetError, glGetError)                                                    \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                         \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                        \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                            \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                           \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                                                 \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                      \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                           \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                           \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                                     \
  X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                                              \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                              \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                        \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                              \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                                     \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, glTexSubImage2D)                                     \
  X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                                 \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                                 \
  X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                                 \
  X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                                 \
  X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                                 \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                            \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                              \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)                   \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)                   \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)

#define TF_GL_DECLARE(type, name, symbol) extern type name;
// The pointers are plain mutable globals shared by the whole program, and they are null until Load
// fills them. Loading follows the table's order, so if glBindTexture is missing on a first Load,
// the four pointers above it are set while BindTexture and those after it stay null. A false
// result therefore means the set must not be used, even though some of the calls would work.
TF_GL_FUNCTIONS(TF_GL_DECLARE)
#undef TF_GL_DECLARE

using ProcLoader = void* (*)(const char* symbol);

// Loads every entry point; on a missing one, false with its name in `missing`.
bool Load(ProcLoader loader, std::string* missing);

}  // namespace engine::gl
