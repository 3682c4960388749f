// WebPage — one self-contained HTML file that plays a recording in a web
// browser, offline from file://: the web player (Babylon.js and the page's
// own script, bundled at build time; see web/CMakeLists.txt) inlined, and
// the glb embedded as base64.
//
// The glb is read whole and must be a glTF 2.0 binary file; anything else is
// refused with one message naming it. The page is written whole or not at
// all (a temporary file beside it, renamed over it when complete), must end
// in .html or .htm, and may not be the glb itself. A page over 100 MB is
// written, with a warning: browsers are slow to open pages that large.
//
// What the page does, its address options (camera, frame, ui, grid) and its
// window.emberdrift interface are told in web/player/main.js and
// web/player/pageOptions.js.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace edexport {

inline constexpr std::uint64_t kWebPageWarningBytes = 100'000'000;

struct WebPageResult {
    std::uint64_t bytes = 0; // the page's size
    std::string warning;     // empty, or why the page may be a problem
};

// The player built into this program (web/PlayerBundle.cpp).
std::string_view BuiltInPlayer();

// Writes the page of `glbPath` to `htmlPath` with the player script
// `player`. On failure returns false with one message in `error` naming the
// file at fault, and leaves no file behind (an older page stays as it was).
// `progress` receives the fraction written, from 0 to 1. `name` is the
// recording's name in the page (its title, the player's `name`); empty: the
// glb's file name.
bool WriteWebPage(const std::string& glbPath, const std::string& htmlPath, std::string_view player,
                  WebPageResult& result, std::string& error, const std::function<void(double)>& progress = {},
                  const std::string& name = {});

// The same with the built-in player.
bool WriteWebPage(const std::string& glbPath, const std::string& htmlPath, WebPageResult& result, std::string& error,
                  const std::function<void(double)>& progress = {}, const std::string& name = {});

} // namespace edexport
