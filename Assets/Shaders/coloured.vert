// Untextured, vertex-coloured geometry in screen space.
attribute vec4 Pos;
attribute vec4 SrcColour;

uniform mat4 ModelViewProj;

varying lowp vec4 DestColour;

void main()
{
    DestColour = SrcColour;
    gl_Position = ModelViewProj * Pos;
}
