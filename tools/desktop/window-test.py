#!/usr/bin/env python3
"""tools/desktop/window-test.py BUILD_DIR: the game in a real X window (Xvfb), driven by real
mouse and key events (xdotool) as a player drives it, against the launcher's local server on free
ports. What each step shows is read back from the window's pixels; the screens are left as PNG in
BUILD_DIR/desktop-window/ to look at. Skips (exit 77) where Xvfb, xdotool or xwd is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import freeports  # noqa: E402
import xclose  # noqa: E402
import xscreen  # noqa: E402

SKIP = 77
# Only against a hang: every wait ends as soon as what it waits for is on screen.
HANG_LIMIT_S = 60
CREAM = (250, 240, 220)      # the dialogs' and the help page's paper
GOLD = (232, 172, 48)        # the guest button and the create-room button
GREEN_TEXT = (0, 255, 0)     # an information toast
YELLOW_TEXT = (255, 255, 0)  # a warning toast
TOAST_STRIP = (0, 0, 1280, 40)
# Where every dialog covers the screen and the tables' cream tiles never lie.
CENTRE = (345, 200, 935, 530)


class Failure(Exception):
    pass


class Desktop:
    """Xvfb, the launcher with its server and the game, and the window they show."""

    def __init__(self, build, tmp, pictures):
        self.build, self.tmp, self.pictures = build, tmp, pictures
        self.procs = []

    def __enter__(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stderr=open(os.path.join(self.tmp, "xvfb.log"), "w"))
        self.procs.append(xvfb)
        os.close(write)
        with os.fdopen(read) as numbers:
            self.display = ":" + numbers.readline().strip()
        env = dict(os.environ, DISPLAY=self.display,
                   TESSALY_SERVER_PORTS=" ".join(map(str, freeports.free_ports(3))),
                   TESSALY_SERVER_DATA=os.path.join(self.tmp, "server"))
        env.pop("TESSALY_HEADLESS", None)
        self.env = env
        self.game_log = open(os.path.join(self.tmp, "game.log"), "w")
        self.game = subprocess.Popen(
            [os.path.join(self.build, "bin", "tessaly-play"), "--writable-dir",
             os.path.join(self.tmp, "home")], env=env, stdout=self.game_log,
            stderr=subprocess.STDOUT)
        self.procs.append(self.game)
        self.window = int(self.wait_for(self.find_window, "the game's window"))
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
        return False

    def find_window(self):
        found = subprocess.run(["xdotool", "search", "--name", "^Tessaly$"], env=self.env,
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + HANG_LIMIT_S
        while time.monotonic() < deadline:
            if self.game.poll() is not None:
                raise Failure("the game ended (%d) while waiting for %s" % (self.game.returncode,
                                                                          what))
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        self.picture("failure.png")
        raise Failure("no %s after %d s (the window then: failure.png)" % (what, HANG_LIMIT_S))

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--window", str(self.window), str(x), str(y), "click",
                     str(button))

    def key(self, name):
        self.xdotool("key", "--window", str(self.window), name)

    def type(self, text):
        self.xdotool("type", "--window", str(self.window), text)

    def shot(self):
        return xscreen.grab(self.display, self.window)

    def picture(self, name):
        self.shot().save_png(os.path.join(self.pictures, name))

    def until(self, what, predicate):
        """Waits until the window shows what predicate(shot) sees; returns that shot."""
        found = []

        def check():
            shot = self.shot()
            if predicate(shot):
                found.append(shot)
                return True
            return False

        self.wait_for(check, what)
        return found[0]

    def settle(self, what):
        """Waits until the picture stops changing (an animation has ended)."""
        last = [self.shot()]

        def still():
            shot = self.shot()
            same = shot.rows == last[0].rows
            last[0] = shot
            return same

        self.wait_for(still, what + " at rest")

    def close_window(self):
        xclose.request_close(self.display, self.window)


def dialog_open(shot):
    return shot.count(CENTRE, CREAM, 20) > 10000


def no_dialog(shot):
    return shot.count(CENTRE, CREAM, 20) < 500


def toast_in(colour):
    return lambda shot: shot.count(TOAST_STRIP, colour, 30, 1) > 40


def no_toast(shot):
    return shot.count(TOAST_STRIP, GREEN_TEXT, 30, 1) + shot.count(TOAST_STRIP, YELLOW_TEXT, 30, 1) == 0


GREEN_BUTTON = (60, 180, 110)
CONFIRM_BOX = (440, 450, 580, 495)  # a question's 确定


def question_open(shot):
    return dialog_open(shot) and shot.count(CONFIRM_BOX, GREEN_BUTTON, 45) > 300


def gold_in(box):
    return lambda shot: shot.count(box, GOLD, 30) > 750


LOGIN_GUEST = (640, 464)
GUEST_BOX = (500, 420, 780, 500)
HALL_CREATE_BOX = (240, 270, 600, 480)


def login(desk):
    desk.until("the guest login button", gold_in(GUEST_BOX))
    desk.click(*LOGIN_GUEST)
    desk.until("the hall", gold_in(HALL_CREATE_BOX))


def check_escape_in_the_hall(desk):
    """Escape with a dialog open closes it and asks nothing after; with none it asks to quit."""
    for name, button in (("help", (840, 646)), ("records", (640, 646)),
                         ("settings", (1216, 64))):
        desk.click(*button)
        desk.until("the %s dialog" % name, dialog_open)
        desk.picture("hall_%s.png" % name)
        desk.key("Escape")
        desk.until("the %s dialog closed by Escape" % name, no_dialog)
    # Nothing queued behind the closed dialogs: the screen stays clear a moment later.
    time.sleep(1.0)
    if dialog_open(desk.shot()):
        raise Failure("a question appeared after Escape closed a dialog")
    desk.key("Escape")
    desk.until("the quit question", question_open)
    desk.picture("hall_quit_question.png")
    desk.key("Escape")
    desk.until("the quit question closed by Escape", no_dialog)


def check_wheel_in_help(desk):
    desk.click(840, 646)
    before = desk.until("the help page", dialog_open)
    page = (300, 200, 980, 600)
    desk.xdotool("mousemove", "--window", str(desk.window), "640", "400")
    for _ in range(4):
        desk.click(640, 400, 5)  # wheel down
    desk.until("the help page scrolled by the wheel",
               lambda shot: rows_differ(shot, before, page))
    desk.picture("hall_help_scrolled.png")
    desk.key("Escape")
    desk.until("the help closed", no_dialog)


def rows_differ(a, b, box):
    x0, y0, x1, y1 = box
    return any(a.rows[y][x0:x1] != b.rows[y][x0:x1] for y in range(y0, y1, 8))


def check_dead_buttons(desk):
    desk.until("no toast", no_toast)
    desk.click(440, 646)  # 排行
    desk.until("the leaderboard", dialog_open)
    desk.picture("hall_rank.png")
    desk.key("Escape")
    desk.until("the leaderboard closed by Escape", no_dialog)
    desk.click(656, 64)  # "+" without WeChat
    desk.until("the no-WeChat toast (warning)", toast_in(YELLOW_TEXT))
    desk.picture("hall_buy_toast.png")
    desk.until("the toast gone", no_toast)


def check_switch_account(desk):
    desk.click(1216, 64)
    desk.until("the settings", dialog_open)
    desk.click(640, 545)  # 切换账号
    desk.until("the login screen", gold_in(GUEST_BOX))
    desk.picture("login_after_switch_account.png")
    login(desk)


TILE_FACE = (245, 245, 238)
HAND_BOX = (160, 610, 1040, 700)


def check_room(desk):
    """The waiting room: Escape offers to leave. A round: the settings' dismiss asks first, and
    the window's close button asks; confirmed, the game ends."""
    desk.click(420, 380)  # 创建房间
    desk.until("the create dialog", dialog_open)
    desk.settle("the create dialog")
    desk.key("Escape")
    desk.until("the create dialog closed by Escape", no_dialog)
    desk.click(420, 380)
    desk.until("the create dialog", dialog_open)
    desk.settle("the create dialog")
    desk.click(640, 530)  # 创建房间 in the dialog
    desk.until("the table", no_dialog)
    desk.settle("the waiting room")
    desk.key("Escape")
    desk.until("the leave question in the waiting room", question_open)
    desk.settle("the leave question")
    desk.picture("room_escape_leave.png")
    desk.key("Escape")
    desk.until("the leave question closed by Escape", no_dialog)

    desk.click(640, 380)  # 准备
    desk.until("the dealt hand", lambda shot: shot.count(HAND_BOX, TILE_FACE, 12) > 2000)
    desk.click(1236, 432)  # chat
    desk.until("the chat panel", dialog_open)
    desk.settle("the chat panel")
    empty = desk.shot()
    field = (262, 562, 878, 618)
    desk.click(570, 590)  # its text field
    desk.type("hi")
    desk.until("the typed text", lambda shot: rows_differ(shot, empty, field))
    desk.picture("room_chat_caret.png")
    desk.key("Return")
    desk.until("the chat panel closed by Enter", no_dialog)
    desk.click(1232, 42)  # settings
    desk.until("the settings", dialog_open)
    desk.settle("the settings")
    desk.picture("room_settings.png")
    desk.click(640, 545)  # 解散房间: the question follows the settings
    desk.until("the dismiss question", question_open)
    desk.settle("the dismiss question")
    desk.picture("room_dismiss_question.png")
    desk.click(770, 472)  # 取消
    desk.until("the dismiss question cancelled", no_dialog)

    desk.close_window()
    desk.until("the question on closing the window", question_open)
    desk.settle("the close question")
    desk.picture("room_close_question.png")
    desk.click(510, 472)  # 确定


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if shutil.which(tool) is None]
    if missing:
        print("skipped: %s not installed (scripts/packages-desktop.txt)" % ", ".join(missing))
        return SKIP
    build = os.path.abspath(sys.argv[1])
    pictures = os.path.join(build, "desktop-window")
    # This run's pictures only: an old failure.png would mislead whoever looks.
    shutil.rmtree(pictures, ignore_errors=True)
    os.makedirs(pictures)
    with tempfile.TemporaryDirectory() as tmp:
        try:
            with Desktop(build, tmp, pictures) as desk:
                login(desk)
                desk.picture("hall.png")
                check_dead_buttons(desk)
                check_escape_in_the_hall(desk)
                check_wheel_in_help(desk)
                check_switch_account(desk)
                check_room(desk)
                desk.game.wait(HANG_LIMIT_S)
                if desk.game.returncode != 0:
                    raise Failure("the game ended with %d" % desk.game.returncode)
        except Failure as failure:
            print("window test: %s (pictures in %s)" % (failure, pictures), file=sys.stderr)
            with open(os.path.join(tmp, "game.log")) as log:
                sys.stderr.write(log.read()[-3000:])
            return 1
    print("window test: every step seen on screen; pictures in " + pictures)
    return 0


if __name__ == "__main__":
    sys.exit(main())
