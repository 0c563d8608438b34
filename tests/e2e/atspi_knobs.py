"""What a screen reader finds in the editor over AT-SPI: the knobs by their names, with values
it can read and set, the buttons it can press and the displays it can read."""

import sys
import time

import pyatspi


def wait_for(what, find, patience=30.0):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.25)
    sys.exit(f"not found over AT-SPI: {what}")


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Sonvirelle":
            return app
    return None


def named(root, role, name):
    return pyatspi.findDescendant(root, lambda a: a.getRole() == role and a.name == name)


def expect(condition, message):
    if not condition:
        sys.exit(message)


app = wait_for("the program", program)
speed = wait_for("the knob Layer 1 LFO speed",
                 lambda: named(app, pyatspi.ROLE_DIAL, "Layer 1 LFO speed"), 60.0)

dials = pyatspi.findAllDescendants(app, lambda a: a.getRole() == pyatspi.ROLE_DIAL)
expect(len(dials) >= 80, f"{len(dials)} knobs, not all of them")
expect(all(dial.name for dial in dials), "a knob without a name")

value = speed.queryValue()
expect((value.minimumValue, value.maximumValue, value.currentValue) == (1, 127, 64),
       f"range and value {value.minimumValue}..{value.maximumValue} at {value.currentValue}")
value.currentValue = 100
expect(wait_for("the new value", lambda: value.currentValue == 100 or None, 5.0),
       "the knob did not take the value")

display = named(app, pyatspi.ROLE_LABEL, "Arpeggio display")
expect(display is not None, "no arpeggio display")
text = display.queryText().getText(0, -1)
expect(text == "UpDwBOct1\n1/16 note", f"the arpeggio display reads {text!r}")

exit_button = named(app, pyatspi.ROLE_PUSH_BUTTON, "Exit program (EXIT)")
expect(exit_button is not None, "no EXIT button")
action = exit_button.queryAction()
expect(action.getName(0) == "Press", f"the button's action is {action.getName(0)!r}")
action.doAction(0)
print(f"{len(dials)} knobs found by name; Layer 1 LFO speed set to 100 over AT-SPI")
