#include "EditorAreas.h"

#include "TMainWindow.h"

namespace sonvirelle {

void AddEditorAreas(TMainWindow& window) {
    // One line per area, in the order their controls' handlers should be wired.
    static_cast<void>(window);
}

} // namespace sonvirelle
