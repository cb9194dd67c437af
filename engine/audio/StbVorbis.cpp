// stb's Ogg Vorbis decoder, compiled once, here, for the audio clips (AudioClip.cpp includes
// its declarations only). Samples come out as floats, which the clips clamp into 16 bits; the
// decoder's own conversion overflows on damaged files.
//
// Its setup code turns out-of-range floats into integers on damaged files (values it then
// refuses); the build lets that one check pass for this file alone (CMakeLists.txt). Memory
// errors are checked here as everywhere.
#define STB_VORBIS_NO_INTEGER_CONVERSION
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
