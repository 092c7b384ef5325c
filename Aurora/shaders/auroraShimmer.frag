#version 440
// Fills the glyphs of a text with a slowly moving blend of the palette's colours. The glyphs'
// coverage comes from `source`; off the glyphs everything stays clear. Output is premultiplied.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 textSize;
    float time;
    vec3 base;
    vec3 anchor0;
    vec3 anchor1;
    vec3 anchor2;
    vec3 anchor3;
};

layout(binding = 1) uniform sampler2D source;

vec3 anchorAt(float t) {
    float s = fract(t) * 4.0;
    float i = floor(s);
    float f = smoothstep(0.0, 1.0, s - i);
    vec3 a = i < 1.0 ? anchor0 : i < 2.0 ? anchor1 : i < 3.0 ? anchor2 : anchor3;
    vec3 b = i < 1.0 ? anchor1 : i < 2.0 ? anchor2 : i < 3.0 ? anchor3 : anchor0;
    return mix(a, b, f);
}

void main() {
    float coverage = texture(source, qt_TexCoord0).a;
    vec2 p = qt_TexCoord0 * textSize;
    // Diagonal bands about a line-height wide, drifting to the right as time runs.
    float along = (p.x + p.y * 0.4) / max(textSize.y * 4.0, 1.0) - time;
    vec3 color = mix(anchorAt(along), base, 0.15 + 0.15 * sin(along * 6.2831853 + time * 3.0));
    color = clamp(color, 0.0, 1.0);
    float alpha = coverage * qt_Opacity;
    fragColor = vec4(color * alpha, alpha);
}
