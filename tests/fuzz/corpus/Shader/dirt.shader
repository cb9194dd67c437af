// Dirty floor: the clean floor texture ("ColorTexture") under a procedural grime that the
// paint mask ("_PaintMask", alpha = cleaned) wipes away with a ragged, soft edge. Lit like
// "Lit" (same light, shadows and fog) and glints through _EmissionColor with _EMISSION.
// Optional: _BaseColor tints the clean floor, _DirtColor the grime, _DirtScale sets the
// grime's size in blotches per world unit (unset values fall back to the defaults below).
[options]
keywords = _EMISSION

[vertex]
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
void main() {
    vec4 wp = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
    gl_Position = u_MatrixVP * wp;
}

[fragment]
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
uniform vec4 _BaseColor;
uniform sampler2D ColorTexture;
uniform sampler2D _PaintMask;
uniform vec4 _DirtColor;
uniform float _DirtScale;
uniform vec4 _EmissionColor;

float Dirt_Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float Dirt_Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = Dirt_Hash(i);
    float b = Dirt_Hash(i + vec2(1.0, 0.0));
    float c = Dirt_Hash(i + vec2(0.0, 1.0));
    float d = Dirt_Hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Four octaves of value noise in [0, 1].
float Dirt_Fbm(vec2 p) {
    float n = 0.5 * Dirt_Noise(p);
    n += 0.25 * Dirt_Noise(p * 2.03 + vec2(17.1, 3.3));
    n += 0.125 * Dirt_Noise(p * 4.01 + vec2(3.7, 11.9));
    n += 0.0625 * Dirt_Noise(p * 8.07 + vec2(9.2, 5.4));
    return n / 0.9375;
}

// Round, anti-aliased specks: one at a random spot in each cell, most cells empty.
float Dirt_Specks(vec2 p) {
    vec2 cell = floor(p);
    float h = Dirt_Hash(cell);
    vec2 centre = cell + 0.25 + 0.5 * vec2(h, Dirt_Hash(cell + 7.1));
    float r = mix(0.08, 0.2, Dirt_Hash(cell + 3.3));
    float d = length(p - centre);
    float aa = max(fwidth(d), 1e-4);
    return step(0.8, h) * (1.0 - smoothstep(r - aa, r + aa, d));
}

// The paint mask blurred over about two texels: a soft trace whatever the mask's size.
float Dirt_Mask(vec2 uv) {
    vec2 o = 0.75 / vec2(textureSize(_PaintMask, 0));
    return 0.25 * (texture(_PaintMask, uv + vec2(o.x, o.y)).a +
                   texture(_PaintMask, uv + vec2(-o.x, o.y)).a +
                   texture(_PaintMask, uv + vec2(o.x, -o.y)).a +
                   texture(_PaintMask, uv + vec2(-o.x, -o.y)).a);
}

void main() {
    vec4 tint = _BaseColor.a > 0.0 ? _BaseColor : vec4(1.0);
    vec3 clean = tint.rgb * texture(ColorTexture, v_UV).rgb;

    // Grime in world space, so every floor gets the same grain whatever its size.
    float scale = _DirtScale > 0.0 ? _DirtScale : 1.2;
    vec2 p = v_WorldPos.xz * scale;
    float n = Dirt_Fbm(p);
    vec3 dirt = _DirtColor.a > 0.0 ? _DirtColor.rgb : vec3(0.46, 0.35, 0.24);
    // Grime follows the floor's brightness, so it reads as dirt on dark and light floors alike.
    dirt *= 0.65 + 0.5 * dot(clean, vec3(0.3, 0.59, 0.11));
    // A film over the floor: thin in places, so the floor's own pattern shows faintly.
    float film = 0.62 + 0.33 * smoothstep(0.3, 0.75, n);
    vec3 grime = mix(clean * 0.55, dirt, film);
    // Darker stains and fine specks break up the sheet.
    float stain = smoothstep(0.5, 0.8, Dirt_Noise(p * 0.37 + vec2(5.0, 1.0)));
    grime = mix(grime, dirt * 0.62, stain * 0.55);
    grime *= 1.0 - 0.3 * Dirt_Specks(v_WorldPos.xz * 7.0);

    // The brush's trace: a little ragged where the grime is thick, soft across its edge.
    float m = Dirt_Mask(v_UV);
    float edge = m + (n - 0.5) * 0.18;
    float cleaned = smoothstep(0.32, 0.68, edge);
    // Grime pushed aside darkens a thin rim just outside the trace.
    float rim = smoothstep(0.05, 0.3, edge) * (1.0 - cleaned);
    grime *= 1.0 - 0.22 * rim;
    vec3 albedo = mix(grime, clean, cleaned);
    vec3 c = DD_Lit(albedo, v_Normal, v_WorldPos);
    // A faint wet sheen just inside the cleaned edge.
    c += vec3(0.07) * cleaned * (1.0 - cleaned) * 4.0;
#ifdef _EMISSION
    c += _EmissionColor.rgb;
#endif
    o_Color = vec4(DD_Fog(c, v_WorldPos), 1.0);
}
