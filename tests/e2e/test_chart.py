"""The chart's print preview in the running program: Qt's print support is loaded only when
"Tabelle…" is pressed, the preview opens over the window, and closing it leaves the program
working."""
import time

from screen import KEY_PART_POINT, WINDOW_TITLE
from support.program import Program
from support.service import poll
from support.xserver import close_request

CHART_BUTTON_CLICK = (600 + 47, 399 + 13)  # the middle of "Tabelle…" in the panel
PREVIEW_TIMEOUT = 20.0  # seconds for the module to load and the preview to appear
PRINT_SUPPORT = "libQt6PrintSupport"


def mapped_libraries(program):
    with open(f"/proc/{program.proc.pid}/maps") as f:
        return f.read()




def preview_window(program):
    found = [w for w in program.windows() if w.id != program.window.id
             and program.title_of(w).startswith("Druckvorschau \u2013 ")]
    return found[0] if found else None


def test_print_support_loads_on_first_use_and_the_preview_closes(program_path, xserver, request):
    program = Program(program_path, xserver, WINDOW_TITLE)
    request.addfinalizer(program.close)
    time.sleep(0.5)
    assert PRINT_SUPPORT not in mapped_libraries(program), "print support loaded at start-up"

    program.click(CHART_BUTTON_CLICK)
    preview = poll(lambda: preview_window(program), PREVIEW_TIMEOUT)
    assert preview is not None, \
        f"no preview; windows {[program.title_of(w) for w in program.windows()]}; " \
        f"stderr: {program.stderr_text()!r}"
    assert PRINT_SUPPORT in mapped_libraries(program)

    close_request(program.conn, preview)
    assert poll(lambda: preview_window(program) is None, PREVIEW_TIMEOUT), "the preview stayed"
    # Back in the window: a key still answers, and nothing was reported.
    before = program.grab()
    program.click(KEY_PART_POINT[3])
    assert poll(lambda: program.grab().rgb_rows() != before.rgb_rows(), 5.0), \
        "a click after the preview changed nothing"
    assert program.running()
    assert program.stderr_text() == ""
