// Any bytes as a material and as a mesh file.
#include "FuzzTarget.h"
#include "platform/Render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static fuzz::FuzzContent content;
    // Put comes before Add because it switches to the other folder; Add then writes beside it, and
    // both loads read this input.
    content.Put("materials/fuzz.json", fuzz::Bytes(data, size));
    content.Add("meshes/fuzz.json", fuzz::Bytes(data, size));
    std::string error;
    if (!Material::LoadAsset("materials/fuzz.json", error) && error.find("materials/fuzz.json") == std::string::npos)
        __builtin_trap();
    // The mesh's refusal is judged by its own message alone.
    error.clear();
    if (!Mesh::LoadAsset("meshes/fuzz.json", error) && error.find("meshes/fuzz.json") == std::string::npos)
        __builtin_trap();
    return 0;
}
