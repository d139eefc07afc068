/*
 * A single list of OpenGL functions drives both the declaration and the loading of the pointers,
 * so the two cannot drift apart. The list is a macro that takes another macro and applies it to a
 * type and a name per function. The struct expands it to declare null pointers, and Load expands
 * it again to look each one up. A GL context has to be current before Load runs, and Load has to
 * succeed before calls go through the pointers.
 */
#pragma once
// The OpenGL entry points the GL back end uses, loaded through SDL_GL_GetProcAddress.
#include <GL/glcorearb.h>

namespace host::gpu {

// X receives the pointer type and the function name without its gl prefix: the entry for Enable
// becomes a member called Enable, looked up as "glEnable". Adding a function takes one entry here
// and nothing in the loader. The spelling has to match GL exactly, since a typo still compiles and
// shows up only at run time. The type has to belong to the name as well, because the loader's
// reinterpret_cast accepts any function pointer type and a mismatch would call with the wrong
// signature. Each entry except the last needs its trailing backslash, or the macro ends early.
#define KW_GL_FUNCTIONS(X)                                                        \
  X(PFNGLGETSTRINGPROC, GetString)                                                \
  X(PFNGLGETSTRINGIPROC, GetStringi)                                              \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                            \
  X(PFNGLGETERRORPROC, GetError)                                                  \
  X(PFNGLENABLEPROC, Enable)                                                      \
  X(PFNGLDISABLEPROC, Disable)                                                    \
  X(PFNGLVIEWPORTPROC, Viewport)                                                  \
  X(PFNGLSCISSORPROC, Scissor)                                                    \
  X(PFNGLDEPTHRANGEPROC, DepthRange)                                              \
  X(PFNGLCLIPCONTROLPROC, ClipControl)                                            \
  X(PFNGLFRONTFACEPROC, FrontFace)                                                \
  X(PFNGLCULLFACEPROC, CullFace)                                                  \
  X(PFNGLPOLYGONMODEPROC, PolygonMode)                                            \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                        \
  X(PFNGLBLENDCOLORPROC, BlendColor)                                              \
  X(PFNGLCOLORMASKPROC, ColorMask)                                                \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                                \
  X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                            \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                                \
  X(PFNGLSTENCILMASKPROC, StencilMask)                                            \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                            \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                      \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                            \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                        \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                              \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                        \
  X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)                          \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D)                    \
  X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, TexImage2DMultisample)                        \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                        \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                            \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                              \
  X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)                                \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                    \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                              \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                    \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                          \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                            \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                              \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                    \
  X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv)                                        \
  X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi)                                        \
  X(PFNGLCLEARBUFFERIVPROC, ClearBufferiv)                                        \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                              \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                        \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                              \
  X(PFNGLBUFFERDATAPROC, BufferData)                                              \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                        \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                                      \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                            \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                      \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                    \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                              \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                    \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                    \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                  \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                            \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                      \
  X(PFNGLCREATESHADERPROC, CreateShader)                                          \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                          \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                        \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                            \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                  \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                          \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                        \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                          \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                              \
  X(PFNGLGETFRAGDATALOCATIONPROC, GetFragDataLocation)                            \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                            \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                          \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                        \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                              \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                          \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                            \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                              \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                                \
  X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                              \
  X(PFNGLUNIFORM2FVPROC, Uniform2fv)                                              \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                              \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                              \
  X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                              \
  X(PFNGLUNIFORM2IVPROC, Uniform2iv)                                              \
  X(PFNGLUNIFORM3IVPROC, Uniform3iv)                                              \
  X(PFNGLUNIFORM4IVPROC, Uniform4iv)                                              \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                  \
  X(PFNGLGENSAMPLERSPROC, GenSamplers)                                            \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                      \
  X(PFNGLBINDSAMPLERPROC, BindSampler)                                            \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                \
  X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                                \
  X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                              \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                              \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                      \
  X(PFNGLFLUSHPROC, Flush)                                                        \
  X(PFNGLFINISHPROC, Finish)                                                      \
  X(PFNGLFENCESYNCPROC, FenceSync)                                                \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                      \
  X(PFNGLDELETESYNCPROC, DeleteSync)

// Calls read like GL without the prefix, as in gl.Enable(...) on an instance named gl. The struct
// holds bare addresses and owns no GL objects, so destroying it releases nothing in the driver,
// and a copy calls the same functions. On some platforms, Windows among them, the addresses can
// depend on the context, so a table loaded for one context should be loaded again for a different
// one. When Load returns false the table may be partly filled: the entries that were found are set
// and the others are null.
struct GlApi {
// Each expansion is a complete declaration with its own semicolon, because the list puts no
// separator between entries; the Flush entry becomes "PFNGLFLUSHPROC Flush = nullptr;". The null
// initialiser makes a call before loading fail on a null pointer instead of jumping to an
// arbitrary address. This helper is undefined right after use so that it does not leak into
// including files, while the list macro stays defined for the loader's source to expand.
#define KW_GL_MEMBER(type, name) type name = nullptr;
  // Members appear in list order, so adding, removing or moving an entry changes the struct's
  // layout, and code that includes this header has to be rebuilt together. Every entry is also
  // required by Load, with no notion of an optional function: a pointer that a driver may lack, if
  // added here, would make loading fail as a whole on that driver.
  KW_GL_FUNCTIONS(KW_GL_MEMBER)
#undef KW_GL_MEMBER

  // Loads every entry point from the current context; false when one is missing.
  bool Load();
};

}  // namespace host::gpu
