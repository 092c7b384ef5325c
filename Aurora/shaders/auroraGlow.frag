#version 440
// The glow along the edge of a rounded rectangle that fills the item: a thin bright border and
// a soft halo reaching inwards, coloured by the palette's anchors drifting around the frame,
// with flames that flicker its reach, bursts that flare and decay, and a wash sweeping across.
// Output is premultiplied; the centre and everything outside the rounded frame stay clear.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 viewSize;
    float time;
    float cornerRadius;
    float borderWidth;
    float glowSize;
    float burstTime;   // seconds since the burst, -1 before one
    float introTime;   // seconds since the intro, -1 before one
    float outroTime;   // seconds since the outro, -1 before one
    vec2 intro;        // duration, style (0 thickness grow, 1 border fill, 2 heartbeat)
    vec2 outro;        // duration, style (0 dissolve, 1 shrink inward)
    vec4 tuning;       // anchor amplitude, anchor speed, flame amplitude, brightness pop
    vec4 decay;        // decay rate, flame baseline
    vec3 wash;         // sweep duration, pulse width, peak
    vec2 direction;
    vec3 base;
    vec3 anchor0;
    vec3 anchor1;
    vec3 anchor2;
    vec3 anchor3;
};

const float PI = 3.14159265;

// Signed distance to the rounded rectangle of half size `extent` and radius `r`: negative inside.
float roundedBox(vec2 p, vec2 extent, float r) {
    vec2 q = abs(p) - extent + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

vec3 anchorAt(float t) {
    float s = fract(t) * 4.0;
    float i = floor(s);
    float f = smoothstep(0.0, 1.0, s - i);
    vec3 a = i < 1.0 ? anchor0 : i < 2.0 ? anchor1 : i < 3.0 ? anchor2 : anchor3;
    vec3 b = i < 1.0 ? anchor1 : i < 2.0 ? anchor2 : i < 3.0 ? anchor3 : anchor0;
    return mix(a, b, f);
}

float progress(float since, float duration) {
    if (since < 0.0) return -1.0;
    return clamp(since / max(duration, 0.0001), 0.0, 1.0);
}

void main() {
    vec2 size = max(viewSize, vec2(1.0));
    vec2 p = qt_TexCoord0 * size - size * 0.5;
    float radius = min(cornerRadius, min(size.x, size.y) * 0.5);
    float inside = -roundedBox(p, size * 0.5, radius);   // distance in from the edge
    if (inside < 0.0) { fragColor = vec4(0.0); return; }

    // Where along the frame this pixel lies, 0...1 clockwise from the top centre.
    float around = fract(atan(p.x, -p.y) / (2.0 * PI) + 1.0);

    float outroP = progress(outroTime, outro.x);
    float fade = outroP < 0.0 ? 1.0 : 1.0 - outroP;
    float reachScale = 1.0;
    if (outroP >= 0.0 && outro.y > 0.5) reachScale = 1.0 - outroP;   // shrink towards the edge

    float introP = progress(introTime, intro.x);
    float introMask = 1.0;
    if (introP >= 0.0) {
        if (intro.y < 0.5) {
            reachScale *= introP;
        } else if (intro.y < 1.5) {
            // The border fills around the frame from the top in both directions.
            float span = min(around, 1.0 - around) * 2.0;
            introMask = smoothstep(span - 0.06, span, introP * 1.06);
        } else {
            introMask = introP * (0.75 + 0.25 * abs(sin(introP * 2.0 * PI)));
        }
    }

    float burst = burstTime < 0.0 ? 0.0 : exp(-decay.x * burstTime);

    float flame = decay.y + (1.0 - decay.y) * (0.5 + 0.5 * sin(around * 2.0 * PI * 3.0 + time * tuning.y * 6.0))
                  * (0.6 + 0.4 * sin(around * 2.0 * PI * 7.0 - time * tuning.y * 9.0));
    flame *= 1.0 + tuning.z * 0.25 * burst;
    float reach = max(glowSize * flame * reachScale, 0.0001);
    float width = borderWidth * reachScale;

    float line = width > 0.0 ? 1.0 - smoothstep(width * 0.6, width, inside) : 0.0;
    float halo = exp(-inside / reach * 2.5) * (1.0 - smoothstep(reach, reach * 1.6, inside));
    float strength = max(line, halo * 0.85);

    float drift = time * (1.0 + tuning.y) * 0.5 + tuning.x * sin(time * tuning.y + around * 2.0 * PI);
    vec3 color = mix(base, anchorAt(around + drift), 0.8);

    // The wash: a band that crosses the frame along the direction while the burst is young.
    if (burstTime >= 0.0) {
        vec2 uv = qt_TexCoord0;
        float along = dot(uv - 0.5, normalize(direction + vec2(0.0001))) + 0.5;
        float front = burstTime / max(wash.x * 10.0, 0.0001);
        float band = 1.0 - smoothstep(0.0, wash.y * 0.5, abs(along - front));
        color += vec3(wash.z) * band;
    }
    color *= 1.0 + tuning.w * burst;
    color = clamp(color, 0.0, 1.0);

    float alpha = clamp(strength * introMask * fade, 0.0, 1.0) * qt_Opacity;
    fragColor = vec4(color * alpha, alpha);
}
