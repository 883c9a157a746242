#pragma once

namespace PARTICLES
{
// The C library's rand scaled into [0, 1). Particles are visual only and draw
// from it rather than from the match's seeded generators.
float RandomUnit();
// centre - spread + 2 * spread * RandomUnit().
float RandomInRange(float centre, float spread);
}
