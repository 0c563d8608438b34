#pragma once

// How the skinned controls present themselves to assistive tools (screen readers over AT-SPI):
// knobs as dials and faders and switches as sliders whose value can be read and set, buttons as
// push or toggle buttons with a press action, LCDs as read-only text, the popup list as a menu
// of items. The names come from each widget's accessibleName, which the window gives.

class QAccessibleEvent;

namespace sonvirelle {

// Registers the controls' interfaces with Qt; once is enough, later calls do nothing.
void InstallControlAccessibility();

// Tells assistive tools of a change (a value, a state, a text, the item the keys are on), the
// way Qt's own widgets do, and the watcher if one is set. Qt hands events on only while a screen
// reader listens; a watcher sees them always, so tests can check what a screen reader is told.
void NotifyAssistiveTools(QAccessibleEvent& event);
using AccessibilityWatcher = void (*)(QAccessibleEvent* event);
void SetAccessibilityWatcher(AccessibilityWatcher watcher);

} // namespace sonvirelle
