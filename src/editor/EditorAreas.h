#pragma once

namespace sonvirelle {

class BankArea;
class EditorView;

// Adds every page area of the editor to the window, each with its handlers wired. The program
// and the window tests call it right after creating the window. The bank page's area is returned:
// the program opens the files it was started with through it.
BankArea& AddEditorAreas(EditorView& window);

} // namespace sonvirelle
