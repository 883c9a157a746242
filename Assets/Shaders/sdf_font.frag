// Signed-distance-field text. The distance lies in the texel's alpha (0.5 on the
// glyph's edge). The vertex colour is a gradient marker: white along the top of
// a glyph, black along its bottom; the colours come as uniforms.
precision mediump float;

uniform sampler2D Texture;
uniform vec4 ColourTop;
uniform vec4 ColourBottom;
uniform float GradMarginTop;
uniform float GradMarginBottom;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

const float kEdge = 0.5;
const float kSmoothing = 0.0625;

void main()
{
    float distance = texture2D(Texture, TexCoord).a;
    float span = max(1.0 - GradMarginTop - GradMarginBottom, 0.0001);
    float t = clamp((DestColour.r - GradMarginBottom) / span, 0.0, 1.0);
    vec4 colour = mix(ColourTop, ColourBottom, t);
    float alpha = smoothstep(kEdge - kSmoothing, kEdge + kSmoothing, distance);
    gl_FragColor = vec4(colour.rgb, colour.a * alpha);
}
