// Windows shows a window itself; no request gets lost on the way.
#include "desktop/map_request.h"

namespace quillon::desktop {

bool MapIfLost(QWidget&) { return true; }

}  // namespace quillon::desktop
