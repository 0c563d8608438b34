#pragma once

namespace sonvirelle {

class TMainWindow;

// Adds every page area of the editor to the window, each with its handlers wired. The program
// and the window tests call it right after creating the window.
void AddEditorAreas(TMainWindow& window);

} // namespace sonvirelle
