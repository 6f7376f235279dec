// The survey sheet's two looks over one noise, chosen by `look` (the layer's kind: 0 ink, 1 graphite).
// Ink on paper: the picture's lines are shifted a little along a smooth noise field, so a ruled line takes
// the slight waver of a pen, and the ink's density breathes along the stroke.
// Pencil on paper: the picture's lines are laid down again in a few faint, slightly shifted copies and
// broken by the paper's grain, so a line reads as graphite dragged over a tooth rather than a clean stroke.
// The picture is premultiplied; density and grain scale all four components alike.
uniform int look;
uniform vec2 seed_offset;
uniform vec2 content_size;
// Ink.
uniform float frequency;
uniform int octaves;
uniform float scale;
// Graphite.
uniform float grain_frequency;
uniform float grain_gain;
uniform float grain_bias;
uniform float warp_frequency;
uniform float warp_scale;
uniform int warp_octaves;
uniform int copies;
uniform vec4 copy_scales;

// Each look has its own noise constants, so the two never share a grain: the hash's two scales and its
// shift, and each octave's scale and offset.
const vec3 INK_HASH = vec3(123.34, 456.21, 45.32);
const vec3 INK_OCTAVE = vec3(2.03, 17.0, 9.0);
const vec3 GRAPHITE_HASH = vec3(234.34, 435.345, 34.23);
const vec3 GRAPHITE_OCTAVE = vec3(2.11, 13.0, 7.0);

float hash21(vec2 p, vec3 k) {
    p = fract(p * k.xy);
    p += dot(p, p + k.z);
    return fract(p.x * p.y);
}

float value_noise(vec2 p, vec3 k) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash21(i, k);
    float b = hash21(i + vec2(1.0, 0.0), k);
    float c = hash21(i + vec2(0.0, 1.0), k);
    float d = hash21(i + vec2(1.0, 1.0), k);
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 p, int count, vec3 k, vec3 octave) {
    float sum = 0.0;
    float amplitude = 0.5;
    float total = 0.0;
    for (int i = 0; i < 6; ++i) {
        if (i >= count) {
            break;
        }
        sum += amplitude * value_noise(p, k);
        total += amplitude;
        p = p * octave.x + octave.yz;
        amplitude *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.5;
}

vec4 ink(vec2 size, vec2 p) {
    int count = max(octaves, 1);
    vec2 shift = vec2(fbm(p * frequency, count, INK_HASH, INK_OCTAVE),
                      fbm(p * frequency + vec2(31.7, 57.1), count, INK_HASH, INK_OCTAVE)) - 0.5;
    vec2 uv = UV + shift * scale / size;
    vec4 drawn = texture(TEXTURE, uv);
    float density = 0.82 + 0.36 * fbm(p * frequency * 4.0 + vec2(5.0, 11.0), count, INK_HASH, INK_OCTAVE);
    return drawn * clamp(density, 0.0, 1.0);
}

float copy_scale(int i) {
    if (i == 0) return copy_scales.x;
    if (i == 1) return copy_scales.y;
    if (i == 2) return copy_scales.z;
    return copy_scales.w;
}

vec4 graphite(vec2 size, vec2 p) {
    int count = max(warp_octaves, 1);
    vec2 warp = vec2(fbm(p * warp_frequency, count, GRAPHITE_HASH, GRAPHITE_OCTAVE),
                     fbm(p * warp_frequency + vec2(41.3, 12.9), count, GRAPHITE_HASH, GRAPHITE_OCTAVE)) - 0.5;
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
    float tooth = fbm(p * grain_frequency, 2, GRAPHITE_HASH, GRAPHITE_OCTAVE);
    float grain = clamp(grain_bias + (tooth - 0.5) * 2.0 * grain_gain, 0.0, 1.0);
    return lead * grain;
}

void fragment(inout vec4 color) {
    vec2 size = max(content_size, vec2(1.0));
    vec2 p = UV * size + seed_offset;
    color = look == 1 ? graphite(size, p) : ink(size, p);
}
