// For textures whose colours are already multiplied by their alpha: the vertex
// colour is premultiplied too, so fading works with (one, one-minus-source-alpha).
precision mediump float;

uniform sampler2D Texture;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

void main()
{
    gl_FragColor = texture2D(Texture, TexCoord) * vec4(DestColour.rgb * DestColour.a, DestColour.a);
}
