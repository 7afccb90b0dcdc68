#pragma once
// Staying on top and raising the window need X11: on a Wayland session the
// program runs on XWayland unless the user chose a platform.

#include <span>
#include <string_view>

namespace quillon::ui {

// True when Qt should be told to use xcb: WAYLAND_DISPLAY is set, an X
// display (XWayland) is there, and neither QT_QPA_PLATFORM nor a -platform
// argument names a platform. `arguments` is argv, program name first.
bool ShouldUseXcb(std::string_view waylandDisplay, std::string_view x11Display,
                  std::string_view qpaPlatform, std::span<const char* const> arguments);

}  // namespace quillon::ui
