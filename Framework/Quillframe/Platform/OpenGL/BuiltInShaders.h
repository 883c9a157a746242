#pragma once

#include <cstddef>

// The shaders every render layer registers at start-up. Their sources are the
// files of "Assets/Shaders/", compiled into the program by the build so that
// drawing never depends on the file access.
struct SBuiltInShader
{
    const char *name;
    const char *vertexSource;
    const char *fragmentSource;
};

extern const SBuiltInShader g_BuiltInShaders[];
extern const size_t g_BuiltInShaderCount;
