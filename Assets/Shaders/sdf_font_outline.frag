// Signed-distance-field text with an outline of OutlineWidth (in distance
// units) around the glyph's edge; otherwise as sdf_font.
precision mediump float;

uniform sampler2D Texture;
uniform vec4 ColourTop;
uniform vec4 ColourBottom;
uniform vec4 OutlineColour;
uniform float OutlineWidth;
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
    vec4 fill = mix(ColourTop, ColourBottom, t);
    float fillAmount = smoothstep(kEdge - kSmoothing, kEdge + kSmoothing, distance);
    float outerEdge = kEdge - OutlineWidth;
    float outlineAlpha = smoothstep(outerEdge - kSmoothing, outerEdge + kSmoothing, distance);
    vec4 colour = mix(OutlineColour, fill, fillAmount);
    gl_FragColor = vec4(colour.rgb, colour.a * outlineAlpha);
}
