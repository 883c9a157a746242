// The texel tinted by the vertex colour, its colour moved towards its grey by "saturation":
// 1 keeps full colour, 0 draws it grey; alpha is kept.
precision mediump float;

uniform sampler2D Texture;
uniform float saturation;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

void main()
{
    vec4 texel = texture2D(Texture, TexCoord) * DestColour;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(vec3(grey), texel.rgb, clamp(saturation, 0.0, 1.0)), texel.a);
}
