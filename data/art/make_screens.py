#!/usr/bin/env python3
"""Builds the game's installed text data from the editable sources beside this script.

The nine screens are drawn in screenN.txt: an `art` grid of characters (UTF-8, block, shade and
line characters written as themselves), a `paint` grid of the same shape whose letters name
colours from the file's own `colour` lines, and an optional `patch` grid that overrides single
cells of the plain twin (a `~` there forces a blank). A source holds a `files ANSI PLAIN` line,
`colour KEY FOREGROUND [on BACKGROUND]` lines (the key `blank` names the space; colours by their
PC names, backgrounds from the dark eight), then the grids, each opened by its name and closed
by `end`; lines starting with `;` are comments. From each source this script writes the
ANSI form (CP437 bytes, SGR colours, cursor-forward for long blank runs, CR LF) and the plain
twin (printable ASCII, CR LF) into the data directory. instructions.txt becomes SANDMYRE.TXT in
the game's record format, laid out so that its 20-line pages never strand a heading.

The output depends on the sources alone, so re-running the script reproduces the committed
files byte for byte. Run it with no arguments; `--check` only reports files that would change.
"""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent

MAX_ROWS = 22
MAX_COLUMNS = 79
MAX_SCREEN_BYTES = 6 * 1024
PAGE_LINES = 20
KEEP_TOGETHER = 8  # paragraphs up to this many lines never straddle a page break
CONTINUATION = "      "  # a command's second line starts with six blanks

# PC colour numbers; 8 to 15 are the bright halves of 0 to 7.
COLOUR_NUMBERS = {
    "black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5, "brown": 6,
    "grey": 7, "darkgrey": 8, "lightblue": 9, "lightgreen": 10, "lightcyan": 11,
    "lightred": 12, "lightmagenta": 13, "yellow": 14, "white": 15,
}
# The ANSI colour digit of each PC colour: the two orders differ in red and blue.
ANSI_DIGIT = [0, 4, 2, 6, 1, 5, 3, 7]

DEFAULT_STATE = (False, 7, 0)  # not bright, grey, black: what ESC[0m gives

CP437 = {bytes([code]).decode("cp437"): code for code in range(128, 255)}

PLAIN_GLYPHS = {
    "█": "#", "▓": "%", "▒": ":", "░": ".", "▀": '"', "▄": "_", "▌": "|", "▐": "|",
    "─": "-", "━": "-", "│": "|", "┌": "+", "┐": "+", "└": "+", "┘": "+", "├": "+",
    "┤": "+", "┬": "+", "┴": "+", "┼": "+", "═": "=", "║": "|", "╔": "+", "╗": "+",
    "╚": "+", "╝": "+", "╠": "+", "╣": "+", "╦": "+", "╩": "+", "╬": "+", "╒": "+",
    "╕": "+", "╘": "+", "╙": "+", "╓": "+", "╖": "+", "╜": "+", "╛": "+", "╞": "+",
    "╡": "+", "╤": "=", "╧": "=", "╟": "+", "╢": "+", "╥": "+", "╨": "+", "╪": "+",
    "╫": "+", "■": "o", "·": ".", "∙": ".", "°": "o", "≈": "~", "≡": "=", "√": "v",
    "±": "+", "÷": "%", "²": "2", "ⁿ": "n", "≥": ">", "≤": "<",
}


class SourceError(Exception):
    pass


def parse_screen(path):
    """Reads one screen source into its settings and its three grids."""
    screen = {"colours": {}, "art": [], "paint": [], "patch": []}
    section = None
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), start=1):
        where = f"{path.name}:{number}"
        if section in ("art", "paint", "patch"):
            if line == "end":
                section = None
            else:
                screen[section].append(line.rstrip("\n"))
            continue
        words = line.split()
        if not words or words[0].startswith(";"):
            continue
        keyword = words[0]
        if keyword == "files" and len(words) == 3:
            screen["ansi_name"], screen["plain_name"] = words[1], words[2]
        elif keyword == "colour" and len(words) in (3, 5):
            key = " " if words[1] == "blank" else words[1]
            if len(key) != 1:
                raise SourceError(f"{where}: a colour key is one character")
            foreground = colour_number(words[2], where)
            background = 0
            if len(words) == 5:
                if words[3] != "on":
                    raise SourceError(f"{where}: expected 'on'")
                background = colour_number(words[4], where)
                if background > 7:
                    raise SourceError(f"{where}: a background must be one of the dark eight")
            screen["colours"][key] = (foreground, background)
        elif keyword in ("art", "paint", "patch") and len(words) == 1:
            section = keyword
        else:
            raise SourceError(f"{where}: cannot read '{line}'")
    if section is not None:
        raise SourceError(f"{path.name}: section '{section}' has no end")
    if "ansi_name" not in screen:
        raise SourceError(f"{path.name}: no files line")
    screen["colours"].setdefault(" ", (7, 0))
    check_screen(path.name, screen)
    return screen


def colour_number(name, where):
    if name not in COLOUR_NUMBERS:
        raise SourceError(f"{where}: unknown colour '{name}'")
    return COLOUR_NUMBERS[name]


def check_screen(name, screen):
    art = screen["art"]
    if not 1 <= len(art) <= MAX_ROWS:
        raise SourceError(f"{name}: {len(art)} art rows, 1 to {MAX_ROWS} allowed")
    for grid in ("paint", "patch"):
        if len(screen[grid]) > len(art):
            raise SourceError(f"{name}: the {grid} grid is taller than the art")
    for row, line in enumerate(art, start=1):
        if len(line.rstrip(" ")) > MAX_COLUMNS:
            raise SourceError(f"{name}: art row {row} is wider than {MAX_COLUMNS}")
        for column, glyph in enumerate(line, start=1):
            if not (" " <= glyph <= "~") and glyph not in CP437:
                raise SourceError(f"{name}: row {row} column {column}: '{glyph}' is not CP437")
            key = cell(screen["paint"], row, column)
            if key not in screen["colours"]:
                raise SourceError(f"{name}: row {row} column {column}: no colour '{key}'")


def cell(grid, row, column):
    """The character of a grid at a place, blank where the grid's line is short."""
    if row > len(grid):
        return " "
    line = grid[row - 1]
    return line[column - 1] if column <= len(line) else " "


def cells_of(screen):
    """Each art row as a list of (glyph, foreground, background), trailing blanks dropped."""
    rows = []
    for row, line in enumerate(screen["art"], start=1):
        cells = []
        for column, glyph in enumerate(line, start=1):
            foreground, background = screen["colours"][cell(screen["paint"], row, column)]
            cells.append((glyph, foreground, background))
        while cells and cells[-1][0] == " " and cells[-1][2] == 0:
            cells.pop()
        rows.append(cells)
    return rows


def sgr(state, target):
    """The shortest SGR sequence that turns the state into the target, or an empty one."""
    if state == target:
        return ""
    bright, foreground, background = target
    reset = ["0"]
    if bright:
        reset.append("1")
    if foreground != 7:
        reset.append(f"3{ANSI_DIGIT[foreground]}")
    if background != 0:
        reset.append(f"4{ANSI_DIGIT[background]}")
    choices = [reset]
    if not (state[0] and not bright):
        change = []
        if bright and not state[0]:
            change.append("1")
        if foreground != state[1]:
            change.append(f"3{ANSI_DIGIT[foreground]}")
        if background != state[2]:
            change.append(f"4{ANSI_DIGIT[background]}")
        choices.append(change)
    best = min(choices, key=lambda parameters: len(";".join(parameters)))
    return "\x1b[" + ";".join(best) + "m"


def ansi_form(screen):
    out = bytearray(b"\x1b[0m")
    state = DEFAULT_STATE
    for cells in cells_of(screen):
        column = 0
        while column < len(cells):
            glyph, foreground, background = cells[column]
            if glyph == " " and background == 0:
                # The door clears the screen to black first, so black blanks need no painting.
                end = column
                while end < len(cells) and cells[end][0] == " " and cells[end][2] == 0:
                    end += 1
                run = end - column
                if run >= 4 or state[2] != 0:
                    out += f"\x1b[{run}C".encode("ascii")
                else:
                    out += b" " * run
                column = end
                continue
            bright, base = foreground >= 8, foreground & 7
            if glyph == " ":
                target = (state[0], state[1], background)  # a blank shows no foreground
            elif glyph == "█":
                target = (bright, base, state[2])  # a full block shows no background
            else:
                target = (bright, base, background)
            out += sgr(state, target).encode("ascii")
            state = target
            out += bytes([CP437[glyph]]) if glyph in CP437 else glyph.encode("ascii")
            column += 1
        out += b"\r\n"
    # The reset goes before the last line break, so that the pause line below starts plain.
    out[-2:-2] = b"\x1b[0m"
    return bytes(out)


def plain_form(screen):
    lines = []
    for row, line in enumerate(screen["art"], start=1):
        text = []
        for column, glyph in enumerate(line, start=1):
            patch = cell(screen["patch"], row, column)
            if patch == "~":
                text.append(" ")
            elif patch != " ":
                text.append(patch)
            elif " " <= glyph <= "~":
                text.append(glyph)
            elif glyph in PLAIN_GLYPHS:
                text.append(PLAIN_GLYPHS[glyph])
            else:
                raise SourceError(f"{screen['ansi_name']}: no plain form for '{glyph}'")
        lines.append("".join(text).rstrip(" "))
    for row, line in enumerate(lines, start=1):
        if len(line) > MAX_COLUMNS or any(not " " <= character <= "~" for character in line):
            raise SourceError(f"{screen['plain_name']}: row {row} is not plain or too wide")
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def instructions(path):
    """SANDMYRE.TXT from its source: '= ' starts a heading, an empty line ends a paragraph."""
    paragraphs, paragraph = [], []
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), start=1):
        if line.startswith(";"):
            continue
        text = line[2:] if line.startswith("= ") else line.rstrip(" ")
        if len(text) > MAX_COLUMNS or '"' in text or any(not " " <= c <= "~" for c in text):
            raise SourceError(f"{path.name}:{number}: a line must be plain text of at most "
                              f"{MAX_COLUMNS} columns, without a double quote")
        if line.startswith("= "):
            if paragraph:
                paragraphs.append(paragraph)
            paragraphs.append([("12", text)])
            paragraph = []
        elif text == "":
            if paragraph:
                paragraphs.append(paragraph)
            paragraph = []
        else:
            paragraph.append(("15", text))
    if paragraph:
        paragraphs.append(paragraph)

    # A page break may not cut a block: a short paragraph whole, or in a longer one each line
    # with the indented lines that continue it. A heading keeps the next block on its page.
    def blocks_of(lines):
        if len(lines) <= KEEP_TOGETHER:
            return [lines]
        blocks = []
        for line in lines:
            if line[1].startswith(CONTINUATION) and blocks:
                blocks[-1].append(line)
            else:
                blocks.append([line])
        return blocks

    blank = ("15", " ")
    records = []
    after_heading = False
    for index, lines in enumerate(paragraphs):
        heading = lines[0][0] == "12"
        if records and not after_heading and len(records) % PAGE_LINES:
            records.append(blank)
        following = blocks_of(paragraphs[index + 1])[0] if heading and index + 1 < len(paragraphs) else []
        for block in blocks_of(lines):
            place = len(records) % PAGE_LINES
            if place and place + len(block) + len(following) > PAGE_LINES:
                records.extend([blank] * (PAGE_LINES - place))
            records.extend(block)
        after_heading = heading
    return "".join(f'"{text}","{code}"\r\n' for code, text in records).encode("ascii")


def outputs():
    files = {}
    for number in range(1, 10):
        screen = parse_screen(HERE / f"screen{number}.txt")
        ansi = ansi_form(screen)
        if len(ansi) > MAX_SCREEN_BYTES:
            raise SourceError(f"{screen['ansi_name']}: {len(ansi)} bytes, at most 6 KiB")
        files[screen["ansi_name"]] = ansi
        files[screen["plain_name"]] = plain_form(screen)
    files["SANDMYRE.TXT"] = instructions(HERE / "instructions.txt")
    return files


def main(arguments):
    check_only = arguments == ["--check"]
    if arguments and not check_only:
        print("usage: make_screens.py [--check]", file=sys.stderr)
        return 2
    try:
        files = outputs()
    except SourceError as error:
        print(f"make_screens.py: {error}", file=sys.stderr)
        return 1
    stale = []
    for name, content in sorted(files.items()):
        target = DATA / name
        if target.exists() and target.read_bytes() == content:
            continue
        stale.append(name)
        if not check_only:
            target.write_bytes(content)
    for name in stale:
        print(("out of date: " if check_only else "wrote ") + name)
    return 1 if check_only and stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
