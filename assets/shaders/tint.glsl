// Paints an icon's shape in one colour: the picture's coverage, the tint's colour.
uniform vec4 tint;

void fragment(inout vec4 color) {
    color = vec4(tint.rgb, tint.a * color.a);
}
