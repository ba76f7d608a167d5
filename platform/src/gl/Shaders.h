#pragma once
// The shaders' text and the building of a program from two of them.
#include <GLES3/gl3.h>
#include <string>

namespace voltikon::gfx {

// The mesh shader (builds by LIGHTS, FLAT and TEXTURED, see Shaders.cpp), contact shadows, widget quads (by
// MODE), 3D text, light glows, the backdrop and the copy of a kept frame.
extern const char* const kLitVs;
extern const char* const kLitFs;
extern const char* const kShadowVs;
extern const char* const kShadowFs;
extern const char* const kUiVs;
extern const char* const kUiFs;
extern const char* const kText3dVs;
extern const char* const kText3dFs;
extern const char* const kGlowVs;
extern const char* const kGlowFs;
extern const char* const kBackVs;
extern const char* const kBackFs;
extern const char* const kPresentVs;
extern const char* const kPresentFs;

// Compiles and links; 0 with the driver's reason when either does not.
GLuint link(const char* vs, const char* fs, std::string& error);

} // namespace voltikon::gfx
