[options]
keywords = _EMISSION, _FOG
blend = alpha
[vertex]
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
[fragment]
out vec4 color;
void main() { color = vec4(1.0); }
