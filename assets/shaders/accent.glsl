// The accent: a window of hue_span over a four-stop cyclic gradient, drifting from one end to the other in
// drift_seconds and back (smoothstep at both ends), laid across the surface along angle_degrees. Frozen, every
// point shows stop_0. The control's own drawing keeps its coverage; the accent gives the colour.
uniform vec4 stop_0;
uniform vec4 stop_1;
uniform vec4 stop_2;
uniform vec4 stop_3;
uniform float angle_degrees;
uniform float hue_span;
uniform float hue_cycle_seconds;
uniform float drift_seconds;
uniform bool frozen;
uniform vec2 surface_size;

vec4 stop_at(int i) {
    if (i == 0) return stop_0;
    if (i == 1) return stop_1;
    if (i == 2) return stop_2;
    return stop_3;
}

vec4 gradient(float g) {
    float at = 4.0 * clamp(g, 0.0, 1.0);
    if (at >= 4.0) {
        return stop_0;
    }
    int i = int(min(floor(at), 3.0));
    int j = i == 3 ? 0 : i + 1;
    return mix(stop_at(i), stop_at(j), at - float(i));
}

void fragment(inout vec4 color) {
    vec4 accent = stop_0;
    if (!frozen && drift_seconds > 0.0) {
        vec2 size = max(surface_size.x > 0.0 ? surface_size : NODE_SIZE, vec2(1.0));
        float radians = angle_degrees * 3.14159265 / 180.0;
        vec2 dir = vec2(cos(radians), sin(radians));
        // Project onto the direction, scaled so the surface's corners span 0..1.
        float lo = min(0.0, dir.x * size.x) + min(0.0, dir.y * size.y);
        float hi = max(0.0, dir.x * size.x) + max(0.0, dir.y * size.y);
        float along = clamp((dot(LOCAL, dir) - lo) / max(hi - lo, 1.0), 0.0, 1.0);
        float leg = mod(TIME, 2.0 * drift_seconds) / drift_seconds;
        float x = leg < 1.0 ? leg : 2.0 - leg;
        float offset = x * x * (3.0 - 2.0 * x) * (1.0 - hue_span);
        accent = gradient(offset + along * hue_span);
    }
    color = vec4(accent.rgb * color.rgb, accent.a * color.a);
}
