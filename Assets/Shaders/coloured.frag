precision mediump float;

varying lowp vec4 DestColour;

void main()
{
    gl_FragColor = DestColour;
}
