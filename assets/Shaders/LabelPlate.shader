// The plate behind a world label (an enemy's power): a flat colour that fades with its label
// (_BaseColor's alpha). It draws after the scene's glass and just before the labels, and
// writes depth, so a farther label never shows through a nearer plate.
[options]
blend = alpha
zwrite = on
shadows = off
cull = off
queue = 3050

[vertex]
out vec3 v_WorldPos;
void main() {
    vec4 wp = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    gl_Position = u_MatrixVP * wp;
}

[fragment]
in vec3 v_WorldPos;
uniform vec4 _BaseColor;
void main() {
    o_Color = vec4(DD_Fog(_BaseColor.rgb, v_WorldPos), _BaseColor.a);
}
