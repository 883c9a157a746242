#pragma once

#include "Math/MathematicTypes/Matrix44.h"

#include <cstdint>

class CVertexArena;
struct SVertexElement;

// How the render manager draws a batch; follows the object type of the drawable.
enum eRenderMode : uint32_t
{
    eRenderMode_Textured = 0,
    eRenderMode_ColouredTriangles = 1,
    eRenderMode_ColouredLines = 2,
    eRenderMode_ColouredLineStrip = 3,
    eRenderMode_ColouredPoints = 4,
    eRenderMode_ColouredTriangleFan = 5,
    eRenderMode_ColouredTriangleStrip = 6,
    eRenderMode_ObjectSpaceTextured = 7, // drawn with the batch's own matrix
    eRenderMode_BufferObjects = 8,
    eRenderMode_None = 9, // refused by the render layer
};

enum eRenderPrimitive : uint32_t
{
    eRenderPrimitive_Triangles = 0,
    eRenderPrimitive_TriangleStrip = 1,
    eRenderPrimitive_TriangleFan = 2,
    eRenderPrimitive_Lines = 3,
    eRenderPrimitive_LineStrip = 4,
    eRenderPrimitive_LineLoop = 5,
    eRenderPrimitive_Points = 6,
};

// Vertices collected on the main thread and drawn by one draw-batch command on
// the render thread a frame later. The render queue owns every batch. A batch
// made with an arena keeps its vertices there, not in a buffer of its own.
class IRenderBatch
{
public:
    // The first growth reserves this much; the buffer then doubles.
    static constexpr uint32_t kInitialVertexBytes = 1500;

    IRenderBatch(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive,
                 CVertexArena *arena = nullptr);
    IRenderBatch(const IRenderBatch &) = delete;
    IRenderBatch &operator=(const IRenderBatch &) = delete;
    virtual ~IRenderBatch();

    // Appends count vertices, copied from source unless it is null, and returns
    // the first of them for the caller to fill or transform in place. The
    // pointer is valid until the next append; null (nothing added) when the
    // buffer cannot grow.
    template <typename Vertex>
    Vertex *AddVertices(const Vertex *source, uint32_t count)
    {
        return static_cast<Vertex *>(AddVertexBytes(source, count, sizeof(Vertex)));
    }

    // Forgets the vertices and indices but keeps the buffers.
    void ResetCounts();
    // Empty and set up as a batch newly made with these arguments, buffers
    // kept; a batch in an arena reserves again when it is next filled.
    void Reuse(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive);

    eRenderMode m_renderMode;
    eRenderPrimitive m_primitive;
    const SVertexElement *m_vertexFormat;
    void *m_vertexData = nullptr; // malloc'ed, or in the arena
    void *m_indexData = nullptr;  // malloc'ed
    uint32_t m_vertexCount = 0;
    uint32_t m_vertexCapacity = 0; // in vertices
    // Non-zero: drawn indexed with 16-bit indices.
    uint16_t m_indexCount = 0;
    // Model-view matrix, used only in object-space mode.
    CMatrix44 m_matrix;

private:
    friend class CVertexArena;

    void *AddVertexBytes(const void *source, uint32_t count, uint32_t vertexSize);
    // Moves or extends the vertices to capacity bytes; false leaves them as they were.
    bool Grow(uint64_t capacity);

    CVertexArena *m_arena;
    // The buffer's size: a reused batch may hold vertices of another size.
    uint64_t m_vertexBytes = 0;
    uint32_t m_vertexSize = 0; // of the last vertices added
};
