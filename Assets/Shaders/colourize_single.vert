// Textured, vertex-coloured geometry in screen space.
attribute vec4 Pos;
attribute vec4 SrcColour;
attribute vec2 TexCoordIn;

uniform mat4 ModelViewProj;

varying lowp vec4 DestColour;
varying mediump vec2 TexCoord;

void main()
{
    DestColour = SrcColour;
    TexCoord = TexCoordIn;
    gl_Position = ModelViewProj * Pos;
}
