/*
 * Passes buffer-object mode, vertex format and primitive to the base batch.
 */
#include "Graphics/Render/VBORenderBatch.h"

CVBORenderBatch::CVBORenderBatch(const SVertexElement *format, eRenderPrimitive primitive)
    : IRenderBatch(format, eRenderMode_BufferObjects, primitive)
{
}
