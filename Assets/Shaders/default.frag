// The texel tinted by the vertex colour.
precision mediump float;

uniform sampler2D Texture;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

void main()
{
    gl_FragColor = texture2D(Texture, TexCoord) * DestColour;
}
