// Ink on paper: the picture's lines are shifted a little along a smooth noise field, so a ruled line takes
// the slight waver of a pen, and the ink's density breathes along the stroke. The picture is premultiplied;
// density changes scale all four components alike.
uniform vec2 seed_offset;
uniform vec2 content_size;
uniform float frequency;
uniform int octaves;
uniform float scale;

float hash21(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float value_noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash21(i);
    float b = hash21(i + vec2(1.0, 0.0));
    float c = hash21(i + vec2(0.0, 1.0));
    float d = hash21(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 p, int count) {
    float sum = 0.0;
    float amplitude = 0.5;
    float total = 0.0;
    for (int i = 0; i < 6; ++i) {
        if (i >= count) {
            break;
        }
        sum += amplitude * value_noise(p);
        total += amplitude;
        p = p * 2.03 + vec2(17.0, 9.0);
        amplitude *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.5;
}

void fragment(inout vec4 color) {
    vec2 size = max(content_size, vec2(1.0));
    vec2 p = UV * size + seed_offset;
    int count = max(octaves, 1);
    vec2 shift = vec2(fbm(p * frequency, count), fbm(p * frequency + vec2(31.7, 57.1), count)) - 0.5;
    vec2 uv = UV + shift * scale / size;
    vec4 ink = texture(TEXTURE, uv);
    float density = 0.82 + 0.36 * fbm(p * frequency * 4.0 + vec2(5.0, 11.0), count);
    color = ink * clamp(density, 0.0, 1.0);
}
