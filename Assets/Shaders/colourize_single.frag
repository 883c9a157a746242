// The texel's brightness mapped through a gradient from black through "gradientColour" to white, then tinted by
// the vertex colour; alpha is the texel's times the colour's.
precision mediump float;

uniform sampler2D Texture;
uniform vec4 gradientColour;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

void main()
{
    vec4 texel = texture2D(Texture, TexCoord);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 dark = mix(vec3(0.0), gradientColour.rgb, clamp(grey * 2.0, 0.0, 1.0));
    vec3 shade = mix(dark, vec3(1.0), clamp(grey * 2.0 - 1.0, 0.0, 1.0));
    gl_FragColor = vec4(shade, texel.a * gradientColour.a) * DestColour;
}
