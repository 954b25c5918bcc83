# boss.py -- the pause screen: a desktop plain-text editor holding a harmless to-do list.
from .font import Font
from .pngfile import Image

WIDTH, HEIGHT = 240, 320
TEXT = (0, 0, 0)            # text and cursor: black, so the game shows through them
PAPER = (255, 255, 255)
FACE = (192, 192, 192)      # window chrome
SHADE = (128, 128, 128)
DEEP = (64, 64, 64)
HILITE = (232, 232, 232)
TITLE = (0, 0, 128)
TITLE_END = (16, 132, 208)

MENUS = ["File", "Edit", "Format", "View", "Help"]
LINES = ["TO DO", "", "- finish report", "- timesheets", "- hang out", "- meeting at 1pm", "- send email"]

TITLE_BOTTOM = 17
MENU_TOP, MENU_BOTTOM = 18, 31
TEXT_TOP = 33
SCROLL_LEFT = 223           # the scroll bar takes columns 223..236 inside the frame
FRAME_RIGHT = WIDTH - 3


def fill(image, left, top, right, bottom, colour):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            image.set(x, y, colour)


def bevel(image, left, top, right, bottom, light, dark):
    """A raised (light top-left) or, with the colours swapped, sunken edge."""
    for x in range(left, right + 1):
        image.set(x, top, light)
        image.set(x, bottom, dark)
    for y in range(top, bottom + 1):
        image.set(left, y, light)
        image.set(right, y, dark)


def button(image, left, top, size_w, size_h):
    fill(image, left, top, left + size_w - 1, top + size_h - 1, FACE)
    bevel(image, left, top, left + size_w - 1, top + size_h - 1, PAPER, DEEP)
    bevel(image, left + 1, top + 1, left + size_w - 2, top + size_h - 2, HILITE, SHADE)


def arrow(image, cx, cy, up):
    for row in range(4):
        y = cy - 2 + row if up else cy + 1 - row
        for x in range(cx - row, cx + row + 1):
            image.set(x, y, DEEP)


def build():
    font = Font()
    image = Image(WIDTH, HEIGHT, FACE)
    bevel(image, 0, 0, WIDTH - 1, HEIGHT - 1, HILITE, DEEP)
    bevel(image, 1, 1, WIDTH - 2, HEIGHT - 2, PAPER, SHADE)

    # Title bar: two-tone caption with the file name and the three window buttons.
    fill(image, 2, 2, WIDTH - 3, TITLE_BOTTOM - 1, TITLE)
    fill(image, 150, 2, WIDTH - 3, TITLE_BOTTOM - 1, TITLE_END)
    for x in range(134, 150, 2):  # a stippled seam between the two tones
        for y in range(2, TITLE_BOTTOM):
            image.set(x + (y % 2), y, TITLE_END)
    font.draw(image, 6, 5, "todo.txt - Notes", PAPER)
    for i, left in enumerate((186, 201, 220)):
        button(image, left, 4, 14, 11)
        if i == 0:
            fill(image, left + 4, 11, left + 8, 12, DEEP)
        elif i == 1:
            bevel(image, left + 4, 6, left + 9, 12, DEEP, DEEP)
            fill(image, left + 4, 7, left + 9, 7, DEEP)
        else:
            for d in range(6):
                for t in (0, 1):
                    image.set(left + 4 + d + t, 6 + d, DEEP)
                    image.set(left + 9 - d + t, 6 + d, DEEP)

    # Menu bar: black words with their access letters underlined.
    x = 7
    for menu in MENUS:
        font.draw(image, x, MENU_TOP + 3, menu, TEXT)
        first = len(font.glyphs[menu[0]][0])
        fill(image, x, MENU_TOP + 11, x + first - 1, MENU_TOP + 11, TEXT)
        x += font.width(menu) + 10
    fill(image, 2, MENU_BOTTOM, WIDTH - 3, MENU_BOTTOM, SHADE)
    fill(image, 2, MENU_BOTTOM + 1, WIDTH - 3, MENU_BOTTOM + 1, PAPER)

    # Sunken text area with the list and the cursor under it.
    bottom = HEIGHT - 4
    bevel(image, 2, TEXT_TOP, FRAME_RIGHT, bottom, SHADE, PAPER)
    bevel(image, 3, TEXT_TOP + 1, FRAME_RIGHT - 1, bottom - 1, DEEP, FACE)
    fill(image, 4, TEXT_TOP + 2, SCROLL_LEFT - 1, bottom - 2, PAPER)
    y = TEXT_TOP + 5
    for line in LINES:
        font.draw(image, 7, y, line, TEXT)
        y += 11
    fill(image, 7, y, 7, y + 8, TEXT)

    # Scroll bar: stippled track, arrow buttons at both ends and a thumb at the top.
    right = FRAME_RIGHT - 2
    for yy in range(TEXT_TOP + 2, bottom - 1):
        for xx in range(SCROLL_LEFT, right + 1):
            image.set(xx, yy, PAPER if (xx + yy) % 2 else HILITE)
    size = right - SCROLL_LEFT + 1
    button(image, SCROLL_LEFT, TEXT_TOP + 2, size, size)
    arrow(image, SCROLL_LEFT + size // 2, TEXT_TOP + 2 + size // 2, True)
    button(image, SCROLL_LEFT, bottom - 1 - size, size, size)
    arrow(image, SCROLL_LEFT + size // 2, bottom - 1 - size + size // 2, False)
    button(image, SCROLL_LEFT, TEXT_TOP + 2 + size, size, 40)
    return image
