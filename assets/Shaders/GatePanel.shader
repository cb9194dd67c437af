// The see-through panel of a gate: its colour, clearer in the middle and brighter towards the
// rim, so the track stays visible through it and the gate's outline reads from afar.
[options]
blend = alpha
zwrite = off
shadows = off
cull = off

[vertex]
out vec3 v_WorldPos;
out vec2 v_UV;
void main() {
    vec4 wp = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_UV = a_UV;
    gl_Position = u_MatrixVP * wp;
}

[fragment]
in vec3 v_WorldPos;
in vec2 v_UV;
uniform vec4 _BaseColor;
void main() {
    vec2 d = abs(v_UV - 0.5) * 2.0;
    float rim = smoothstep(0.82, 0.97, max(d.x, d.y));
    // Soft diagonal bands across the panel.
    float band = 0.5 + 0.5 * sin((v_UV.x * 2.0 + v_UV.y * 3.0) * 6.2831);
    float alpha = _BaseColor.a * (0.55 + 0.15 * band) + rim * 0.4;
    vec3 c = mix(_BaseColor.rgb, vec3(1.0), rim * 0.55 + 0.08 * band);
    o_Color = vec4(DD_Fog(c, v_WorldPos), clamp(alpha, 0.0, 1.0));
}
