// Steps of the main window whose parts are not in the program yet. Each
// keeps the name the rest of the window calls it by, and none claims work it
// does not do: no tuning panel is made and the profile buttons do nothing.
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

// The pages in the panel rectangle.

}  // namespace brv2
