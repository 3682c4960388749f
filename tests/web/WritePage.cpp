// web-write-page GLB HTML — the page writer from the command line, for the
// browser tests and the page benchmark, until the host application's own
// `view` command calls it. Exit status 0 done, 2 refused (one message).
#include "WebPage.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: web-write-page RECORDING.glb PAGE.html\n";
        return 2;
    }
    edexport::WebPageResult result;
    std::string error;
    if (!edexport::WriteWebPage(argv[1], argv[2], result, error)) {
        std::cerr << "web-write-page: " << error << '\n';
        return 2;
    }
    if (!result.warning.empty())
        std::cerr << "web-write-page: warning: " << result.warning << '\n';
    std::cout << argv[2] << ' ' << result.bytes << '\n';
    return 0;
}
