/*
 * Turns GLSL source pairs into linked GL programs and keeps a CPU copy of the value of each active
 * uniform. Sources come from asset files or straight from the caller, are compiled and linked, and
 * end as one entry in a map keyed by the name's hash. Value writes touch the CPU copy alone and
 * set a dirty flag; making a program current then uploads the flagged values, so uploads have to
 * follow glUseProgram. A failed load, compile or link leaves the map as it was.
 */
#include "Graphics/Shaders/ShaderManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace
{
// The standard 32-bit FNV-1a parameters. Shader ids and parameter hashes both rest on them, so a
// hash computed elsewhere matches only with the same pair.
constexpr uint32_t kFNVOffsetBasis = 2166136261u;
constexpr uint32_t kFNVPrime = 16777619u;
// Analytics group "framework", back-end flags of engine errors.
constexpr int kAnalyticsGroupFramework = 5;
constexpr unsigned kAnalyticsBackEnds = 2;
// GL cuts a longer log to fit this size, terminator included.
constexpr GLsizei kCompileLogSize = 1024;
constexpr GLsizei kLinkLogSize = 256;
// Passed to GL as the limit including the terminator; the buffer that receives the name is one
// byte larger.
constexpr GLsizei kUniformNameSize = 255;
}

// The index is the attribute location: TexCoordIn is bound to 3 and BoneWeights to 12. Vertex
// set-up has to use the same numbers, so reordering the names moves the inputs of every program
// linked afterwards.
const char *const CShaderManager::kAttributeNames[kAttributeCount] = {
    "Pos",         "SrcColour",   "Normal",      "TexCoordIn",    "TexCoord1In", "TexCoord2In", "TexCoord3In",
    "TexCoord4In", "TexCoord5In", "TexCoord6In", "TexCoord7In", "MatrixIndices", "BoneWeights",
};

// Makes no GL call, so it needs no context. With a null file interface, loading by name fails
// while adding from source text still works.
CShaderManager::CShaderManager(const IBasePointers &pointers, const std::string &versionSuffix)
    : m_pointers(pointers), m_fileIO(pointers.m_pFileIO), m_versionSuffix(versionSuffix)
{
}

// Programs and shader objects die with the context; only the CPU copies are ours.
CShaderManager::~CShaderManager() = default;

// Widens the 32-bit hash to size_t, the key type of the program map.
size_t CShaderManager::GetShaderId(const std::string &name)
{
    return StringHelper::HashFNV1a(name.c_str(), kFNVOffsetBasis, kFNVPrime);
}

// The table by hash is filled through this function, so lookups need values made the same way.
uint32_t CShaderManager::HashParameterName(const std::string &name)
{
    return StringHelper::HashFNV1a(name.c_str(), kFNVOffsetBasis, kFNVPrime);
}

bool CShaderManager::ReadShaderFile(const std::string &plainPath, std::string &source)
{
    if (m_fileIO == nullptr)
        return false;
    CFilePolicy *policy = m_fileIO->GetPolicy("Asset");
    if (policy == nullptr)
        return false;
    // With suffix 3.0, a request for Assets/Shaders/x.vert first tries Assets/Shaders/x.vert.3.0.
    const std::string versioned = plainPath + "." + m_versionSuffix;
    IFile *file = nullptr;
    if (m_fileIO->FileExists(versioned, *policy))
        file = m_fileIO->OpenFile(versioned, *policy, Read);
    // Also reached when the versioned file exists but could not be opened.
    if (file == nullptr)
        file = m_fileIO->OpenFile(plainPath, *policy, Read);
    if (file == nullptr)
        return false;
    file->ReadString(source);
    file->Close(IFile::Sync);
    // The opened file object belongs to this method, so it is deleted once closed.
    delete file;
    return true;
}

bool CShaderManager::AddShader(const std::string &name)
{
    // A registered name is left alone without reading its files, even if they have changed; the
    // overload taking sources is the one that replaces a program.
    if (m_shaders.count(GetShaderId(name)) != 0)
        return true;

    const std::string vertexPath = kShaderFolder + name + ".vert";
    std::string vertexSource;
    if (!ReadShaderFile(vertexPath, vertexSource))
    {
        QX_PRINT("Could not find vertex shader at path '%s'.", vertexPath.c_str());
        return false;
    }
    const std::string fragmentPath = kShaderFolder + name + ".frag";
    std::string fragmentSource;
    if (!ReadShaderFile(fragmentPath, fragmentSource))
    {
        QX_PRINT("Could not find fragment shader at path '%s'.", fragmentPath.c_str());
        return false;
    }
    // No GL object is created until both sources have been read.
    return AddShader(name, vertexSource, fragmentSource);
}

bool CShaderManager::AddShader(const std::string &name, const std::string &vertexSource,
                               const std::string &fragmentSource)
{
    // Both are compiled so that both report their problems.
    const GLuint vertexShader = CompileShader(name + ".vert", GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = CompileShader(name + ".frag", GL_FRAGMENT_SHADER, fragmentSource);
    // One stage may have compiled although the other failed; its object is deleted here, and a
    // program registered earlier under this name stays registered.
    if (vertexShader == 0 || fragmentShader == 0)
    {
        if (vertexShader != 0)
            glDeleteShader(vertexShader);
        if (fragmentShader != 0)
            glDeleteShader(fragmentShader);
        return false;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Bindings take effect at the next link, so they must come before glLinkProgram. Names the
    // vertex shader does not use are simply ignored.
    for (int i = 0; i < kAttributeCount; ++i)
        glBindAttribLocation(program, static_cast<GLuint>(i), kAttributeNames[i]);
    glLinkProgram(program);
    // The program keeps what it needs; the shader objects go once it is linked.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char info[kLinkLogSize] = {};
        // The log goes away with the program, so it is fetched before the delete.
        glGetProgramInfoLog(program, kLinkLogSize, nullptr, info);
        glDeleteProgram(program);
        ReportShaderError("link", name, info);
        QX_PRINT("%s", info);
        return false;
    }

    SShaderProgram entry;
    entry.program = program;
    entry.name = name;
    entry.id = GetShaderId(name);
    GLint uniformCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint index = 0; index < uniformCount; ++index)
    {
        char uniformName[kUniformNameSize + 1] = {};
        GLsizei length = 0;
        GLint count = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(index), kUniformNameSize, &length, &count, &type, uniformName);
        uniformName[length] = '\0';

        auto parameter = std::make_unique<SShaderParameter>();
        parameter->location = glGetUniformLocation(program, uniformName);
        parameter->type = type;
        parameter->count = count;
        parameter->size = GetParameterSize(type, count);
        // The array starts zeroed, which is also what GL gives uniforms after linking, so a new
        // parameter matches the GPU and needs no upload.
        parameter->data = std::make_unique<uint8_t[]>(parameter->size);
        // Both tables borrow the pointer, which must be taken before the move below empties the
        // unique_ptr. The object stays at its heap address when the entry itself is moved.
        entry.parametersByName[uniformName] = parameter.get();
        entry.parametersByHash[HashParameterName(uniformName)] = parameter.get();
        entry.parameters.push_back(std::move(parameter));
    }
    // Null when the program has no active uniform of this name.
    entry.builtIn[eBuiltInShaderParameter_ModelViewProj] = FindParameter(entry, "ModelViewProj");

    // A first registration creates an empty slot whose program is 0, so nothing is deleted. On
    // replacement the old parameters are freed, and pointers to them from earlier lookups become
    // invalid.
    SShaderProgram &slot = m_shaders[entry.id];
    // A replaced program is not in use by anything once its entry is gone.
    if (slot.program != 0)
        glDeleteProgram(slot.program);
    slot = std::move(entry);
    return true;
}

// The caller owns the returned shader object and has to delete it.
uint32_t CShaderManager::CompileShader(const std::string &name, uint32_t shaderType, const std::string &source)
{
    const GLuint shader = glCreateShader(shaderType);
    if (shader == 0)
    {
        QX_PRINT("glCreateShader returned 0.");
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            QX_PRINT("GL error: %x\n", error);
        return 0;
    }

    const GLchar *text = source.c_str();
    // With an explicit length GL does not rely on a terminating zero.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;

    char info[kCompileLogSize] = {};
    glGetShaderInfoLog(shader, kCompileLogSize, nullptr, info);
    glDeleteShader(shader);
    ReportShaderError("compile", name, info);
    const std::string message = StringHelper::Format("Shader problems for shader '%s':\n%s", name.c_str(), info);
    QXAssert(false, message.c_str());
    return 0;
}

// The kind is "compile" or "link". For compile errors in AddShader the name includes the stage, as
// in x.vert; link errors carry the bare program name.
void CShaderManager::ReportShaderError(const char *kind, const std::string &name, const std::string &info)
{
    AnalyticsEventBuilder event("ShaderError");
    event.AddAnalyticsString("type", kind).AddAnalyticsString("name", name).AddAnalyticsString("info", info);
    QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroupFramework, kAnalyticsBackEnds);
}

// Multiplies the packed element size by the array length: four vec4 take 4 * 16 = 64 bytes, as
// much as one mat4. An unknown type or a count of zero or less gives 0, and such a parameter then
// refuses every write that is not empty.
uint32_t CShaderManager::GetParameterSize(const uint32_t type, const int32_t count)
{
    uint32_t elementSize = 0;
    switch (type)
    {
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_FLOAT:
        elementSize = 4;
        break;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        elementSize = 8;
        break;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        elementSize = 12;
        break;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
    case GL_FLOAT_MAT2:
        elementSize = 16;
        break;
    case GL_FLOAT_MAT3:
        elementSize = 36;
        break;
    case GL_FLOAT_MAT4:
        elementSize = 64;
        break;
    default:
        QX_PRINT("Unknown shader parameter type %lu", static_cast<unsigned long>(type));
        return 0;
    }
    return count > 0 ? elementSize * static_cast<uint32_t>(count) : 0;
}

// An unknown id returns before glUseProgram, so whichever program was current stays current.
bool CShaderManager::UseShader(const size_t id)
{
    SShaderProgram *program = FindShader(id);
    if (program == nullptr)
    {
        QX_PRINT("Tried to use nonexistant shader id '%lu'.", static_cast<unsigned long>(id));
        return false;
    }
    glUseProgram(program->program);
    // glUniform calls act on the current program, which is why the upload comes after the switch.
    ApplyDirtyParameters(program);
    return true;
}

// Uploads the whole value, all array elements included, even if a single byte changed. The owning
// program must be current; clearing the dirty flag is left to the caller.
void CShaderManager::SetParameter(const SShaderParameter *parameter)
{
    const GLint location = parameter->location;
    const GLsizei count = parameter->count;
    const GLfloat *floats = reinterpret_cast<const GLfloat *>(parameter->data.get());
    const GLint *ints = reinterpret_cast<const GLint *>(parameter->data.get());
    switch (parameter->type)
    {
    // Booleans and samplers are stored as 32-bit integers; for a sampler the value is the texture
    // unit.
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
        glUniform1iv(location, count, ints);
        break;
    case GL_FLOAT:
        glUniform1fv(location, count, floats);
        break;
    case GL_FLOAT_VEC2:
        glUniform2fv(location, count, floats);
        break;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        glUniform2iv(location, count, ints);
        break;
    case GL_FLOAT_VEC3:
        glUniform3fv(location, count, floats);
        break;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        glUniform3iv(location, count, ints);
        break;
    case GL_FLOAT_VEC4:
        glUniform4fv(location, count, floats);
        break;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
        glUniform4iv(location, count, ints);
        break;
    case GL_FLOAT_MAT2:
        // Matrices are stored column by column: OpenGL ES 2 accepts only GL_FALSE for the
        // transpose argument.
        glUniformMatrix2fv(location, count, GL_FALSE, floats);
        break;
    case GL_FLOAT_MAT3:
        glUniformMatrix3fv(location, count, GL_FALSE, floats);
        break;
    case GL_FLOAT_MAT4:
        glUniformMatrix4fv(location, count, GL_FALSE, floats);
        break;
    default:
        QX_PRINT("Unknown shader parameter type %lu", static_cast<unsigned long>(parameter->type));
        break;
    }
}

// The pointer survives later additions, since map nodes do not move; replacing the same shader
// reuses the node with new contents.
SShaderProgram *CShaderManager::FindShader(size_t id)
{
    auto it = m_shaders.find(id);
    return it == m_shaders.end() ? nullptr : &it->second;
}

// Null also covers a uniform declared in the source but dropped by the GLSL compiler because
// nothing uses it.
SShaderParameter *CShaderManager::FindParameter(SShaderProgram &program, const std::string &name)
{
    auto it = program.parametersByName.find(name);
    return it == program.parametersByName.end() ? nullptr : it->second;
}

SShaderParameter *CShaderManager::FindParameter(SShaderProgram &program, uint32_t nameHash)
{
    auto it = program.parametersByHash.find(nameHash);
    return it == program.parametersByHash.end() ? nullptr : it->second;
}

// Null both for a value out of range and for a uniform the program lacks.
SShaderParameter *CShaderManager::GetBuiltInParameter(SShaderProgram &program, eBuiltInShaderParameter which)
{
    return which < eBuiltInShaderParameter_Count ? program.builtIn[which] : nullptr;
}

bool CShaderManager::SetParameterValue(SShaderParameter &parameter, const void *data, uint32_t size, uint32_t offset)
{
    // The offset is checked first so that the subtraction cannot wrap below zero. For a 64-byte
    // mat4, 16 bytes at offset 48 fit exactly, while 20 bytes there are refused.
    if (data == nullptr || offset > parameter.size || size > parameter.size - offset)
    {
        QX_PRINT("Shader parameter write of %u bytes at offset %u does not fit its %u bytes",
                 static_cast<unsigned>(size), static_cast<unsigned>(offset), static_cast<unsigned>(parameter.size));
        return false;
    }
    uint8_t *target = parameter.data.get() + offset;
    // Writing the value already held spares an upload; the flag is left as it was, so an earlier
    // change still waiting is not lost.
    if (size != 0 && std::memcmp(target, data, size) != 0)
    {
        std::memcpy(target, data, size);
        parameter.dirty = true;
    }
    return true;
}

// Expects the program to be current already, as UseShader arranges.
void CShaderManager::ApplyDirtyParameters(SShaderProgram *program)
{
    if (program == nullptr)
        return;
    for (auto &[name, parameter] : program->parametersByName)
    {
        if (!parameter->dirty)
            continue;
        SetParameter(parameter);
        // Cleared after the upload so that the next call skips this value until a write changes
        // it.
        parameter->dirty = false;
    }
}
