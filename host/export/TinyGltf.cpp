// The one place tinygltf's code is compiled (without image support: the
// defines come with the edexport target).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
