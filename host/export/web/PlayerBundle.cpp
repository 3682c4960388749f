// The web player's script, built by bundle-player.js from player/ and put
// into the program at build time, so that a built emberdrift-host writes
// web pages wherever it is run from, with nothing to find at run time. The
// assembler's .incbin takes the file as it is: no copy, no escaping.
#include "WebPage.h"

#ifndef EMBERDRIFT_PLAYER_BUNDLE
#error "EMBERDRIFT_PLAYER_BUNDLE must name the bundled player script"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".hidden edexport_player_begin\n"
    ".hidden edexport_player_end\n"
    "edexport_player_begin:\n"
    ".incbin \"" EMBERDRIFT_PLAYER_BUNDLE "\"\n"
    "edexport_player_end:\n"
    ".byte 0\n"
    ".popsection\n");

extern "C" const char edexport_player_begin[];
extern "C" const char edexport_player_end[];

namespace edexport {

std::string_view BuiltInPlayer()
{
    return {edexport_player_begin, static_cast<std::size_t>(edexport_player_end - edexport_player_begin)};
}

} // namespace edexport
