// The GL renderer's programs: one per shader and set of enabled keywords, built on first
// use, with the locations of the engine's uniforms and of the material's own properties.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Material;
class Shader;

// Every program samples the shadow map from this texture unit; material textures take the
// units below it.
constexpr int kShadowTextureUnit = 15;

struct GLProgram {
    struct MaterialUniform {
        int propertyId;
        GLenum type;
        GLint location;
        int unit;  // texture unit for samplers, else -1
    };
    GLuint id = 0;
    bool ok = false;
    const Shader* shader = nullptr;
    std::shared_ptr<Shader> keepAlive;
    GLint objectToWorld = -1, normalMatrix = -1, matrixVP = -1, cameraPosition = -1, time = -1,
          lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1,
          shadowMatrix = -1, shadowParams = -1, fogParams = -1, fogColor = -1;
    std::vector<MaterialUniform> material;
    unsigned passStamp = 0;  // the pass whose globals the program holds
};

class GLProgramCache {
public:
    // The program of `shader` with the keywords in `mask`; a program that did not build is
    // kept too (not ok), so its error is logged once. `errorOut` receives that error.
    GLProgram* Get(const std::shared_ptr<Shader>& shader, uint32_t mask,
                   std::string* errorOut = nullptr);
    // The program that draws `m`, or null when it has no shader or the program did not build.
    GLProgram* For(const Material& m);
    void Release();

    // The material's properties into the program's uniforms and texture units (unset ones
    // read as zero and white).
    static void SetMaterialUniforms(const GLProgram& p, const Material& m);

private:
    static void Introspect(GLProgram& p);

    std::unordered_map<uint64_t, std::unique_ptr<GLProgram>> _programs;
};

}  // namespace Engine
