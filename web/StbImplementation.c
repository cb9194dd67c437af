// The image and font parts of stb that the desktop build links from Debian's libstb; the
// web build compiles them here (the Vorbis decoder is compiled with the audio clips).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
