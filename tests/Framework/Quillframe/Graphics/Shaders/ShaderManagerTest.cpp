/*
 * Tests the shader manager against a real headless GL context, with shader files written to a
 * temporary folder. Sources go in through AddShader, either by name from files or directly as
 * text, and the results are read back from the registered program, its parameters and GL itself.
 * Failures are observed on two channels, the captured log and the analytics events that the
 * fixture turns into error records. The fixture wires file access, manager and event sink together
 * in that order and takes the sink and manager down while the GL context still exists.
 */
#include "Graphics/Shaders/ShaderManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/GL/HeadlessGL.h"
#include "Support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char *const kVertex = R"(
attribute vec4 Pos;
uniform mat4 ModelViewProj;
void main() { gl_Position = ModelViewProj * Pos; }
)";
const char *const kFragment = R"(
precision mediump float;
uniform vec4 Tint;
void main() { gl_FragColor = Tint; }
)";
// Fails to compile as either stage, so any use of it shows up as a compile error.
const char *const kBroken = "void main() { this is not GLSL }";

// Counts the opens and existence tests the shader manager makes.
class CCountingFileIO : public CDesktopFileIO
{
public:
    explicit CCountingFileIO(const std::string &assetFolder) : CDesktopFileIO("qf_shader_tests", assetFolder) {}
    // Notes the name, then lets the desktop implementation carry on, so file access behaves as
    // usual while being counted.
    void OnFileAccess(const std::string &name, const CFilePolicy &policy) override
    {
        accessed.push_back(name);
        CDesktopFileIO::OnFileAccess(name, policy);
    }
    std::vector<std::string> accessed;
};

struct SShaderError
{
    std::string type, name, info;
};

// The context is the first member and therefore the last destroyed; the manager is already gone by
// then, released in TearDown.
class ShaderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.GetError();
        // The test's name is part of the folder, so different tests don't see each other's shader
        // files.
        root = fs::temp_directory_path() /
               ("qf_shader_manager_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; a stale file could satisfy a test
        // that expects it to be missing.
        fs::remove_all(root);
        fs::create_directories(root / "Assets" / "Shaders");
        fileIO = std::make_unique<CCountingFileIO>(root.string());
        // A plain pointer: fileIO keeps ownership and has to outlive the manager that is built on
        // these pointers.
        pointers.m_pFileIO = fileIO.get();
        manager = std::make_unique<CShaderManager>(pointers, "2.0");
        // The sink captures the fixture but is held by a singleton that outlives it, so TearDown
        // has to clear it.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() != "ShaderError")
                return;
            SShaderError error;
            // Any key other than "type" and "name" ends up in info.
            for (const auto &[key, value] : event.GetValues())
                (key == "type" ? error.type : key == "name" ? error.name : error.info) = value;
            errors.push_back(error);
        });
    }
    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        manager.reset();
        fs::remove_all(root);
    }

    void WriteShader(const std::string &fileName, const std::string &text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the manager opens the file.
        std::ofstream(root / "Assets" / "Shaders" / fileName) << text;
    }
    // For shaders that must be registered. Tests that expect absence call FindShader themselves,
    // as a reference can't stand for a missing program.
    SShaderProgram &Program(const std::string &name)
    {
        SShaderProgram *program = manager->FindShader(CShaderManager::GetShaderId(name));
        EXPECT_NE(program, nullptr) << name;
        return *program;
    }

    CHeadlessGL gl;
    fs::path root;
    std::unique_ptr<CCountingFileIO> fileIO;
    IBasePointers pointers;
    std::unique_ptr<CShaderManager> manager;
    std::vector<SShaderError> errors;
    CLogCapture log;
};

TEST_F(ShaderManagerTest, ShaderIdIsFnv1aOfTheName)
{
    // 32-bit FNV-1a reference values.
    EXPECT_EQ(CShaderManager::GetShaderId(""), 2166136261u);
    // One round by hand: 0x811C9DC5 xor 0x61 gives 0x811C9DA4, and multiplying by 0x01000193
    // modulo 2^32 leaves 0xE40C292C.
    EXPECT_EQ(CShaderManager::GetShaderId("a"), 0xE40C292Cu);
    EXPECT_EQ(CShaderManager::GetShaderId("foobar"), 0xBF9CF968u);
}

TEST_F(ShaderManagerTest, AddingFromFilesTwiceReadsTheFilesOnce)
{
    WriteShader("default.vert", kVertex);
    WriteShader("default.frag", kFragment);
    ASSERT_TRUE(manager->AddShader("default"));
    const size_t accessesAfterFirst = fileIO->accessed.size();
    // Without this, a counter that never moved would make the comparison below pass for nothing.
    EXPECT_GT(accessesAfterFirst, 0u);

    EXPECT_TRUE(manager->AddShader("default"));
    EXPECT_EQ(fileIO->accessed.size(), accessesAfterFirst);
    EXPECT_NE(Program("default").program, 0u);
}

TEST_F(ShaderManagerTest, VersionedFileWinsOverThePlainOne)
{
    // The plain vertex file does not compile: only the versioned one may be used.
    WriteShader("versioned.vert", kBroken);
    WriteShader("versioned.vert.2.0", kVertex);
    WriteShader("versioned.frag", kFragment);
    EXPECT_TRUE(manager->AddShader("versioned"));
    EXPECT_TRUE(errors.empty());

    // Only the plain file: it is used.
    WriteShader("plain.vert", kVertex);
    WriteShader("plain.frag", kFragment);
    EXPECT_TRUE(manager->AddShader("plain"));

    // A suffix of another version is not ours.
    WriteShader("other.vert", kVertex);
    WriteShader("other.vert.3.2", kBroken);
    WriteShader("other.frag", kFragment);
    EXPECT_TRUE(manager->AddShader("other"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ShaderManagerTest, MissingFilesAreLoggedAndNothingIsRegistered)
{
    // Neither stage has a file here. The second half provides the vertex file only, to show that
    // one stage isn't enough to register a program.
    EXPECT_FALSE(manager->AddShader("absent"));
    EXPECT_TRUE(log.Contains("Could not find vertex shader at path 'Assets/Shaders/absent.vert'."));

    WriteShader("halfway.vert", kVertex);
    EXPECT_FALSE(manager->AddShader("halfway"));
    EXPECT_TRUE(log.Contains("Assets/Shaders/halfway.frag"));
    EXPECT_EQ(manager->FindShader(CShaderManager::GetShaderId("halfway")), nullptr);

    EXPECT_FALSE(manager->UseShader(CShaderManager::GetShaderId("halfway")));
    EXPECT_TRUE(log.Contains("Tried to use nonexistant shader id"));
}

TEST_F(ShaderManagerTest, BrokenVertexShaderIsReportedAndTheFragmentShaderStillCompiled)
{
    EXPECT_FALSE(manager->AddShader("bad", kBroken, kBroken));
    // Two errors for one call: the fragment source is compiled even though the vertex shader has
    // already failed, so both problems are reported at once.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].type, "compile");
    EXPECT_EQ(errors[0].name, "bad.vert");
    EXPECT_FALSE(errors[0].info.empty());
    EXPECT_EQ(errors[1].name, "bad.frag");
    EXPECT_TRUE(log.Contains("Shader problems for shader 'bad.vert'"));

    // Drops the first shader's errors so that the count below belongs to "half" alone.
    errors.clear();
    EXPECT_FALSE(manager->AddShader("half", kBroken, kFragment));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name, "half.vert");
    EXPECT_EQ(manager->FindShader(CShaderManager::GetShaderId("half")), nullptr);
}

TEST_F(ShaderManagerTest, LinkFailureIsReported)
{
    // Compiles alone but the varying has no writer in the vertex shader.
    const char *fragment = "precision mediump float; varying vec4 Missing; void main() { gl_FragColor = Missing; }";
    EXPECT_FALSE(manager->AddShader("unlinked", kVertex, fragment));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, "link");
    // A link error carries the bare program name, without the .vert or .frag ending of compile
    // errors, since it belongs to neither stage alone.
    EXPECT_EQ(errors[0].name, "unlinked");
}

TEST_F(ShaderManagerTest, UniformsAreDiscoveredWithTheirSizes)
{
    ASSERT_TRUE(manager->AddShader("plain", kVertex, kFragment));
    SShaderProgram &program = Program("plain");
    EXPECT_EQ(program.name, "plain");
    SShaderParameter *mvp = CShaderManager::GetBuiltInParameter(program, eBuiltInShaderParameter_ModelViewProj);
    ASSERT_NE(mvp, nullptr);
    EXPECT_EQ(mvp->type, static_cast<uint32_t>(GL_FLOAT_MAT4));
    // 16 floats of 4 bytes. The vec4 below takes 4 * 4 = 16.
    EXPECT_EQ(mvp->size, 64u);
    SShaderParameter *tint = CShaderManager::FindParameter(program, "Tint");
    ASSERT_NE(tint, nullptr);
    // Looking up by text and by hash must reach the same entry, not an equal copy.
    EXPECT_EQ(CShaderManager::FindParameter(program, CShaderManager::HashParameterName("Tint")), tint);
    EXPECT_EQ(tint->size, 16u);
    EXPECT_FALSE(tint->dirty);
    EXPECT_EQ(CShaderManager::FindParameter(program, "Unknown"), nullptr);

    // The attribute table is bound before linking.
    EXPECT_EQ(glGetAttribLocation(program.program, "Pos"), 0);

    // Without "ModelViewProj" the built-in slot is empty.
    ASSERT_TRUE(manager->AddShader("nompv", "attribute vec4 Pos; void main() { gl_Position = Pos; }", kFragment));
    EXPECT_EQ(CShaderManager::GetBuiltInParameter(Program("nompv"), eBuiltInShaderParameter_ModelViewProj), nullptr);
}

TEST_F(ShaderManagerTest, Vec4ArrayMarksDirtyOncePerChangedWriteAndUploadsOnUse)
{
    const char *fragment = R"(
precision mediump float;
uniform vec4 Colours[3];
void main() { gl_FragColor = Colours[0] + Colours[1] + Colours[2]; }
)";
    ASSERT_TRUE(manager->AddShader("array", kVertex, fragment));
    SShaderProgram &program = Program("array");
    // GL reports an array uniform under the name of its first element, so the lookup needs the
    // "[0]".
    SShaderParameter *colours = CShaderManager::FindParameter(program, "Colours[0]");
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->count, 3);
    EXPECT_EQ(colours->size, 48u);

    const float second[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Size and offset are in bytes: 16 bytes at offset 16 replace the second of three vec4s, and
    // its neighbours keep their initial zeros.
    EXPECT_TRUE(CShaderManager::SetParameterValue(*colours, second, 16, 16));
    EXPECT_TRUE(colours->dirty);
    float stored[12];
    std::memcpy(stored, colours->data.get(), sizeof(stored));
    const float expected[12] = {0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(stored, expected, sizeof(stored)), 0);

    // Uploaded when the program is used; the same bytes again leave it clean.
    ASSERT_TRUE(manager->UseShader(program.id));
    EXPECT_FALSE(colours->dirty);
    float uploaded[4] = {};
    // Asks GL for the value, which proves the upload itself and not just that the dirty flag was
    // cleared.
    glGetUniformfv(program.program, glGetUniformLocation(program.program, "Colours[1]"), uploaded);
    EXPECT_EQ(std::memcmp(uploaded, second, sizeof(second)), 0);
    // True means the write was accepted, not that something changed; only the dirty flag tells the
    // two apart.
    EXPECT_TRUE(CShaderManager::SetParameterValue(*colours, second, 16, 16));
    EXPECT_FALSE(colours->dirty);
}

TEST_F(ShaderManagerTest, WritesPastTheParameterAreRefusedAndLogged)
{
    ASSERT_TRUE(manager->AddShader("plain", kVertex, kFragment));
    SShaderParameter *tint = CShaderManager::FindParameter(Program("plain"), "Tint");
    ASSERT_NE(tint, nullptr);
    // 64 bytes, enough to back even the largest write tried, so that case is about the 16-byte
    // destination only.
    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct SCase
    {
        uint32_t size, offset;
        bool accepted;
    };
    // Tint holds 16 bytes. 4 at 12 ends exactly at the limit, while 8 at 12 would end at 20. 4 at
    // 0xFFFFFFFC adds up to 0 in 32 bits, so a plain comparison of the sum would let it through.
    // An empty write is still refused when it starts beyond the end.
    const SCase cases[] = {
        {16, 0, true}, {4, 12, true}, {64, 0, false}, {8, 12, false}, {4, 0xFFFFFFFCu, false}, {0, 17, false},
    };
    for (const SCase &c : cases)
    {
        // Messages pile up across cases; without clearing, one refusal would satisfy the check of
        // a later case.
        log.Clear();
        EXPECT_EQ(CShaderManager::SetParameterValue(*tint, values, c.size, c.offset), c.accepted)
            << c.size << " at " << c.offset;
        EXPECT_EQ(log.Contains("does not fit"), !c.accepted);
    }
}

TEST_F(ShaderManagerTest, UnknownUniformTypesHaveNoSizeAndAreNeverUploaded)
{
    const uint32_t sampler3D = 0x8B5F;
    EXPECT_EQ(CShaderManager::GetParameterSize(sampler3D, 1), 0u);
    // The log prints the type in decimal: 0x8B5F is 35679.
    EXPECT_TRUE(log.Contains("Unknown shader parameter type 35679"));

    struct SCase
    {
        uint32_t type;
        int32_t count;
        uint32_t size;
    };
    // The size is components times 4 bytes times count. Booleans and samplers also take 4 bytes
    // each, so a bvec3 needs 12, and two mat4 need 2 * 64 = 128.
    const SCase sizes[] = {
        {GL_FLOAT, 1, 4},       {GL_INT, 2, 8},          {GL_SAMPLER_2D, 1, 4},  {GL_FLOAT_VEC2, 1, 8},
        {GL_BOOL_VEC3, 1, 12},  {GL_INT_VEC4, 1, 16},    {GL_FLOAT_MAT2, 1, 16}, {GL_FLOAT_MAT3, 1, 36},
        {GL_FLOAT_MAT4, 2, 128}, {GL_SAMPLER_CUBE, 1, 4},
    };
    for (const SCase &c : sizes)
        EXPECT_EQ(CShaderManager::GetParameterSize(c.type, c.count), c.size) << c.type;

    log.Clear();
    SShaderParameter unknown;
    unknown.type = sampler3D;
    unknown.count = 1;
    // An empty buffer, in line with the size of 0 that such a type gets.
    unknown.data = std::make_unique<uint8_t[]>(0);
    CShaderManager::SetParameter(&unknown);
    EXPECT_TRUE(log.Contains("Unknown shader parameter type"));
    // The unknown type is only logged; a GL call that failed on it would have left an error here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderManagerTest, ReAddingFromSourcesReplacesTheProgram)
{
    ASSERT_TRUE(manager->AddShader("plain", kVertex, kFragment));
    // Kept as a number, because adding the same name again changes what the registered entry
    // holds.
    const uint32_t first = Program("plain").program;
    const char *fragment = "precision mediump float; uniform float Level; void main() { gl_FragColor = vec4(Level); }";
    ASSERT_TRUE(manager->AddShader("plain", kVertex, fragment));
    SShaderProgram &program = Program("plain");
    EXPECT_NE(program.program, first);
    // The parameter table is rebuilt with the program: the old uniform is gone and the new one can
    // be found.
    EXPECT_EQ(CShaderManager::FindParameter(program, "Tint"), nullptr);
    EXPECT_NE(CShaderManager::FindParameter(program, "Level"), nullptr);
}

// The project's own shaders compile and link on this context.
TEST_F(ShaderManagerTest, ProjectShadersBuild)
{
    // Reads from the source tree instead of the temporary folder, with a manager of its own. The
    // fixture's context and event sink still apply, so build errors of these shaders land in
    // errors as well.
    CDesktopFileIO projectFiles("qf_shader_tests", QF_SOURCE_DIR);
    IBasePointers projectPointers;
    projectPointers.m_pFileIO = &projectFiles;
    CShaderManager project(projectPointers, "2.0");
    for (const char *name :
         {"default", "default_premultiplyalpha", "coloured", "overdraw", "sdf_font", "sdf_font_outline",
          "saturation_default_alpha", "colourize_single", "colourize_single_temp"})
    {
        EXPECT_TRUE(project.AddShader(name)) << name;
        SShaderProgram *program = project.FindShader(CShaderManager::GetShaderId(name));
        ASSERT_NE(program, nullptr) << name;
        EXPECT_NE(CShaderManager::GetBuiltInParameter(*program, eBuiltInShaderParameter_ModelViewProj), nullptr);
    }
    SShaderProgram *outline = project.FindShader(CShaderManager::GetShaderId("sdf_font_outline"));
    // GL lists only uniforms that the linked program really uses, so a name that is declared but
    // has no effect would be missing here too.
    for (const char *uniform : {"ColourTop", "ColourBottom", "OutlineColour", "OutlineWidth", "GradMarginTop",
                                "GradMarginBottom"})
        EXPECT_NE(CShaderManager::FindParameter(*outline, uniform), nullptr) << uniform;
    // The card shaders take their colour as a vec4.
    for (const char *name : {"colourize_single", "colourize_single_temp"})
    {
        const SShaderParameter *colour =
            CShaderManager::FindParameter(*project.FindShader(CShaderManager::GetShaderId(name)), "gradientColour");
        ASSERT_NE(colour, nullptr) << name;
        // 16 bytes; a vec3 would give 12.
        EXPECT_EQ(colour->size, 4 * sizeof(float)) << name;
    }
    EXPECT_TRUE(errors.empty());
}
}
