#pragma once

// Queues the "saturation" parameter of the shader "saturation_default_alpha" for the objects drawn next with
// it: 1 draws in full colour, 0 in grey. Main thread only.
void QueueSaturation(float saturation);
