// Shader files: any text is a shader or an error naming the file.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "engine/render/Shader.h"

DD_FUZZ_TARGET(Shader) {
    std::string error;
    auto shader = Engine::Shader::Parse("Fuzz", input, "fuzz.shader", error);
    if (!shader && error.find("fuzz.shader") == std::string::npos) std::abort();
}
