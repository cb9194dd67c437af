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

void main() {
    vec4 tint = _BaseColor.a > 0.0 ? _BaseColor : vec4(1.0);
    vec3 clean = tint.rgb * texture(ColorTexture, v_UV).rgb;

    // Grime in world space, so every floor gets the same grain whatever its size.
    float scale = _DirtScale > 0.0 ? _DirtScale : 1.2;
    vec2 p = v_WorldPos.xz * scale;
    float n = Dirt_Fbm(p);
    vec3 dirt = _DirtColor.a > 0.0 ? _DirtColor.rgb : vec3(0.40, 0.31, 0.22);
    // Grime follows the floor's brightness, so it reads as dirt on dark and light floors alike.
    dirt *= 0.6 + 0.5 * dot(clean, vec3(0.3, 0.59, 0.11));
    vec3 grime = mix(clean * 0.35, dirt, 0.55 + 0.35 * n);
    // Darker stains and fine specks break up the sheet.
    float stain = smoothstep(0.5, 0.8, Dirt_Noise(p * 0.37 + vec2(5.0, 1.0)));
    grime = mix(grime, dirt * 0.55, stain * 0.6);
    float speck = step(0.94, Dirt_Hash(floor(v_WorldPos.xz * 22.0)));
    grime *= 1.0 - 0.35 * speck;

    // The brush's trace: ragged where the grime is thick, soft across about a texel or two.
    float m = texture(_PaintMask, v_UV).a;
    float cleaned = smoothstep(0.3, 0.7, m + (n - 0.5) * 0.3);
    vec3 albedo = mix(grime, clean, cleaned);
    vec3 c = DD_Lit(albedo, v_Normal, v_WorldPos);
    // A faint wet sheen just inside the cleaned edge.
    c += vec3(0.06) * cleaned * (1.0 - cleaned) * 4.0;
#ifdef _EMISSION
    c += _EmissionColor.rgb;
#endif
    o_Color = vec4(DD_Fog(c, v_WorldPos), 1.0);
}
