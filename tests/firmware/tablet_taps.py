"""Clicks on the on-screen keyboard through QEMU's emulated USB tablet.

The keyboard's cells are 32x38 pixels; the full layout (0) has 12x5 cells,
the symbols layout (4) 12x4 with its top one row lower (both sit on the
same bottom edge). A click is a QMP "input-send-event": an absolute move,
then the left button down and up, with pauses long enough for the
driver's 20 ms poll to see each state. Used by run_firmware.py (the
"tablet" boot kind and the try-in-qemu check).
"""

import time

CELL_WIDTH, CELL_HEIGHT, COLUMNS = 32, 38, 12
TABLET_MAX = 0x7FFF  # the tablet's axes run 0..0x7FFF over the whole screen
FULL, SYMBOLS = 0, 4
TOGGLE = {FULL: 48, SYMBOLS: 36}  # the cells that switch between the two
ENTER = {FULL: 34, SYMBOLS: 45}


def _places():
    """Where each typeable character is: (layout, cell index)."""
    places = {" ": (FULL, 50)}
    for first, row in ((13, "qwertyuiop"), (25, "asdfghjkl"), (37, "zxcvbnm")):
        for offset, char in enumerate(row):
            places[char] = (FULL, first + offset)
    for char, index in (("1", 9), ("2", 10), ("3", 11), ("4", 21), ("5", 22), ("6", 23), ("7", 33), ("8", 34),
                        ("9", 35), ("0", 47), ("-", 20)):
        places[char] = (SYMBOLS, index)
    return places


PLACES = _places()


def cell_centre(layout, index, keyboard_x, full_y):
    """Screen pixel at the centre of a cell of the layout shown."""
    top = full_y + CELL_HEIGHT if layout == SYMBOLS else full_y
    return (keyboard_x + (index % COLUMNS) * CELL_WIDTH + CELL_WIDTH // 2,
            top + (index // COLUMNS) * CELL_HEIGHT + CELL_HEIGHT // 2)


def clicks_for(text, keyboard_x, full_y, layout=FULL):
    """The screen points to click to type text ("\\r" is Enter), switching
    layouts where a character needs it; the layout shown at the end."""
    points = []
    for char in text:
        if char == "\r":
            points.append(cell_centre(layout, ENTER[layout], keyboard_x, full_y))
            continue
        if char not in PLACES:
            raise ValueError("no key types %r" % char)
        wanted, index = PLACES[char]
        if wanted != layout:
            points.append(cell_centre(layout, TOGGLE[layout], keyboard_x, full_y))
            layout = wanted
        points.append(cell_centre(layout, index, keyboard_x, full_y))
    return points, layout


def tablet_value(pixel, size):
    """The tablet's axis value for a screen pixel, as QEMU's window maps it."""
    return pixel * TABLET_MAX // size


class Tablet:
    """Moves and clicks QEMU's USB tablet through a QMP connection (an
    object with command(name, **arguments))."""

    def __init__(self, qmp, width, height, pause=0.05):
        self.qmp, self.width, self.height, self.pause = qmp, width, height, pause

    def send(self, *events):
        self.qmp.command("input-send-event", events=list(events))
        time.sleep(self.pause)

    def click(self, x, y):
        self.send({"type": "abs", "data": {"axis": "x", "value": tablet_value(x, self.width)}},
                  {"type": "abs", "data": {"axis": "y", "value": tablet_value(y, self.height)}})
        self.send({"type": "btn", "data": {"down": True, "button": "left"}})
        self.send({"type": "btn", "data": {"down": False, "button": "left"}})

    def type_text(self, text, keyboard_x, full_y, layout=FULL):
        """Clicks the keys of text; the layout shown at the end."""
        points, layout = clicks_for(text, keyboard_x, full_y, layout)
        for x, y in points:
            self.click(x, y)
        return layout
