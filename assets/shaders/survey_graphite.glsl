// Pencil on paper: the picture's lines are laid down again in a few faint, slightly shifted copies and
// broken by the paper's grain, so a line reads as graphite dragged over a tooth rather than a clean stroke.
// The picture is premultiplied; the grain scales all four components alike.
uniform vec2 seed_offset;
uniform vec2 content_size;
uniform float grain_frequency;
uniform float grain_gain;
uniform float grain_bias;
uniform float warp_frequency;
uniform float warp_scale;
uniform int warp_octaves;
uniform int copies;
uniform vec4 copy_scales;

float hash21(vec2 p) {
    p = fract(p * vec2(234.34, 435.345));
    p += dot(p, p + 34.23);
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
        p = p * 2.11 + vec2(13.0, 7.0);
        amplitude *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.5;
}

float copy_scale(int i) {
    if (i == 0) return copy_scales.x;
    if (i == 1) return copy_scales.y;
    if (i == 2) return copy_scales.z;
    return copy_scales.w;
}

void fragment(inout vec4 color) {
    vec2 size = max(content_size, vec2(1.0));
    vec2 p = UV * size + seed_offset;
    int count = max(warp_octaves, 1);
    vec2 warp = vec2(fbm(p * warp_frequency, count), fbm(p * warp_frequency + vec2(41.3, 12.9), count)) - 0.5;
    vec4 lead = vec4(0.0);
    float weight = 0.0;
    int n = clamp(copies, 1, 4);
    for (int i = 0; i < 4; ++i) {
        if (i >= n) {
            break;
        }
        float s = copy_scale(i);
        vec2 offset = warp * warp_scale * (1.0 + float(i)) + vec2(0.35, -0.25) * float(i);
        vec4 sample_colour = texture(TEXTURE, UV + offset / size);
        lead = max(lead, sample_colour * s);
        weight = max(weight, s);
    }
    if (weight > 0.0) {
        lead /= weight;
    }
    float tooth = fbm(p * grain_frequency, 2);
    float grain = clamp(grain_bias + (tooth - 0.5) * 2.0 * grain_gain, 0.0, 1.0);
    color = lead * grain;
}
