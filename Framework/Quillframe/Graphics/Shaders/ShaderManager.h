#pragma once

#include "Platform/Shared/BasePointers.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CBaseFileIO;

// One active uniform of a program and the CPU copy of its value. The copy is
// uploaded only when it changed and only while its program is in use.
struct SShaderParameter
{
    int32_t location = 0;
    uint32_t type = 0;  // GL type of the uniform
    int32_t count = 0;  // array size (1 for a plain uniform)
    std::unique_ptr<uint8_t[]> data; // size bytes, zero-filled at creation
    uint32_t size = 0;
    bool dirty = false;
};

// Uniforms the render layer reaches without a lookup.
enum eBuiltInShaderParameter : uint32_t
{
    eBuiltInShaderParameter_ModelViewProj = 0,
    eBuiltInShaderParameter_Count,
};

// A linked program with its uniforms, registered under the hash of its name.
struct SShaderProgram
{
    uint32_t program = 0;
    std::string name;
    size_t id = 0;
    std::vector<std::unique_ptr<SShaderParameter>> parameters; // owns what the tables point at
    // Ordered so that uploads happen in the same order every run.
    std::map<std::string, SShaderParameter *> parametersByName;
    std::unordered_map<uint32_t, SShaderParameter *> parametersByHash;
    SShaderParameter *builtIn[eBuiltInShaderParameter_Count] = {};
};

// The registry of GLSL programs. Everything but construction runs on the render
// thread, which owns the GL context; the main thread reaches it only through
// render commands.
class CShaderManager
{
public:
    static constexpr const char *kShaderFolder = "Assets/Shaders/";
    // Attribute names bound to locations 0-12 in every program before linking.
    static constexpr int kAttributeCount = 13;
    static const char *const kAttributeNames[kAttributeCount];

    // versionSuffix: the context's GL version as "major.minor"; a shader file
    // with this suffix appended wins over the plain one.
    CShaderManager(const IBasePointers &pointers, const std::string &versionSuffix);
    virtual ~CShaderManager();
    CShaderManager(const CShaderManager &) = delete;
    CShaderManager &operator=(const CShaderManager &) = delete;

    // The shader id of a name: 32-bit FNV-1a.
    static size_t GetShaderId(const std::string &name);
    static uint32_t HashParameterName(const std::string &name);

    // Loads "Assets/Shaders/<name>.vert" and ".frag"; true at once when the name
    // is registered already.
    bool AddShader(const std::string &name);
    // Builds and registers (or replaces) the program; true when it linked.
    bool AddShader(const std::string &name, const std::string &vertexSource, const std::string &fragmentSource);
    // The GL shader object, 0 on failure (reported).
    uint32_t CompileShader(const std::string &name, uint32_t shaderType, const std::string &source);

    // Bytes of a uniform of this GL type and array size; 0 (logged) for a type
    // the manager cannot upload.
    static uint32_t GetParameterSize(const uint32_t type, const int32_t count);
    // Makes the program current and uploads its changed parameters.
    bool UseShader(const size_t id);
    static void SetParameter(const SShaderParameter *parameter);

    SShaderProgram *FindShader(size_t id);
    static SShaderParameter *FindParameter(SShaderProgram &program, const std::string &name);
    static SShaderParameter *FindParameter(SShaderProgram &program, uint32_t nameHash);
    static SShaderParameter *GetBuiltInParameter(SShaderProgram &program, eBuiltInShaderParameter which);

    // Copies size bytes to the given byte offset of the parameter's value and
    // marks it dirty when they differ. A write that does not fit is logged and
    // refused (false).
    static bool SetParameterValue(SShaderParameter &parameter, const void *data, uint32_t size, uint32_t offset);
    // Uploads the dirty parameters of a program; null does nothing.
    static void ApplyDirtyParameters(SShaderProgram *program);

    const std::string &GetVersionSuffix() const { return m_versionSuffix; }

private:
    // Reads a shader file, preferring the versioned name; false when neither opens.
    bool ReadShaderFile(const std::string &plainPath, std::string &source);
    static void ReportShaderError(const char *kind, const std::string &name, const std::string &info);

    IBasePointers m_pointers;
    CBaseFileIO *m_fileIO;
    std::string m_versionSuffix;
    std::map<size_t, SShaderProgram> m_shaders;
};
