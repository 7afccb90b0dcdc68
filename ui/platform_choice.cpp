/*
 * Decides from the session's displays and the user's own settings whether to ask for xcb; an
 * existing platform choice wins.
 */
#include "ui/platform_choice.h"

namespace quillon::ui {

bool ShouldUseXcb(std::string_view waylandDisplay, std::string_view x11Display,
                  std::string_view qpaPlatform, std::span<const char* const> arguments) {
    if (waylandDisplay.empty() || x11Display.empty() || !qpaPlatform.empty()) {
        return false;
    }
    // Qt takes "-platform name" and "--platform name".
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // A null entry is read as empty, since a string_view must not be built from null.
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == "-platform" || argument == "--platform") {
            return false;
        }
    }
    return true;
}

}  // namespace quillon::ui
