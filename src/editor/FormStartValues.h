#pragma once

namespace sonvirelle {

class PageControls;
struct EditorState;
struct VoiceLists;

// What the pages show before the first performance does: the value lists of the knobs that name
// their values, and the displays' first entries. The window puts them on the controls when it is
// first shown, before it shows the performance being edited over them.
void ShowFormStartValues(PageControls& controls, const VoiceLists& voices,
                         const EditorState& state);

} // namespace sonvirelle
