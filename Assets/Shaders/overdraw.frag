// Overdraw view: every covered pixel adds the same faint colour, so with
// additive blending the brightness shows how often a pixel was drawn.
precision mediump float;

uniform sampler2D Texture;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

void main()
{
    float covered = step(0.004, texture2D(Texture, TexCoord).a * DestColour.a);
    gl_FragColor = vec4(0.125, 0.0625, 0.0, 0.125) * covered;
}
