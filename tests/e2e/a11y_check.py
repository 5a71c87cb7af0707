#!/usr/bin/python3
"""The assistant as a screen reader sees it: its accessibility tree read through
AT-SPI, screen by screen, and the events that tell a change.

Run inside a virtual X server and a session bus (gui_accessibility.sh sets both
up); it starts the app itself, drives it with xdotool, and writes the tree of
each screen and the events it heard into ARTIFACTS.

  a11y_check.py main   APP ARTIFACTS   the search screens, against the sample stack
  a11y_check.py update APP ARTIFACTS   the update screen, with another version published
"""

import json
import os
import re
import subprocess
import sys
import time

import pyatspi

# Known gaps, reported but not failed: each entry a rule and a pattern of the
# failure it excuses, with the reason. Empty: every screen is held to every
# rule; an entry is for a view being rewritten, and goes once it is mended.
KNOWN_EXCEPTIONS = []

# The only texts a user types in.
EDITABLE_FIELDS = {"Que recherchez-vous ?", "Rechercher dans le texte"}

INTERACTIVE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
    pyatspi.ROLE_MENU, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TREE_ITEM,
}
GENERIC_ROLES = {pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_UNKNOWN,
                 pyatspi.ROLE_INVALID}
MODAL_ROLES = {pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT}

MARKUP = re.compile(r"<[A-Za-z/!][^>]*>")
REFERENCE = re.compile(r"&(#[0-9]+|#x[0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);")
# Open, closed and selected said as words in a name rather than as states.
STATE_WORDS = re.compile(r", (ouvert|fermé|sélectionné|texte affiché)$")
COUNT = re.compile(r"\d+ résultat\(s\) affiché\(s\) sur \d+ trouvé\(s\)")
# Said in words: "1 / 5" read out is no sentence.
FIND_COUNT = re.compile(r"(Occurrence \d+ sur \d+|Aucune occurrence)")

# The keys of the keyboard-only task, and how many it may take at most.
KEY_BUDGET = 24


class Node:
    def __init__(self, acc, parent, depth):
        self.acc = acc
        self.parent = parent
        self.depth = depth
        self.children = []
        try:
            self.role = acc.getRole()
            self.role_name = acc.getRoleName()
            self.name = acc.name or ""
            self.description = acc.description or ""
            self.states = set(acc.getState().getStates())
        except Exception:  # gone while read
            self.role, self.role_name, self.name, self.description, self.states = (
                pyatspi.ROLE_INVALID, "gone", "", "", set())
        try:
            action = acc.queryAction()
            self.actions = action.nActions
        except Exception:
            self.actions = 0
        # What a text without a name says, as a screen reader reads it.
        self.text = ""
        if not self.name:
            try:
                self.text = acc.queryText().getText(0, -1) or ""
            except Exception:
                pass

    def has(self, state):
        return state in self.states

    @property
    def showing(self):
        return self.has(pyatspi.STATE_SHOWING) and self.has(pyatspi.STATE_VISIBLE)

    @property
    def interactive(self):
        if self.role in INTERACTIVE_ROLES:
            return True
        return self.role in GENERIC_ROLES and (self.has(pyatspi.STATE_FOCUSABLE) or self.actions > 0)

    def line(self):
        states = ",".join(sorted(pyatspi.stateToString(s) for s in self.states))
        desc = f" desc={self.description!r}" if self.description else ""
        text = f" text={self.text[:80]!r}" if self.text else ""
        return f"{'  ' * self.depth}[{self.role_name}] {self.name!r}{desc}{text} ({states})"

    def ancestors(self):
        node = self.parent
        while node:
            yield node
            node = node.parent


def read_tree(acc, parent=None, depth=0, out=None):
    out = [] if out is None else out
    node = Node(acc, parent, depth)
    out.append(node)
    if parent:
        parent.children.append(node)
    try:
        count = acc.childCount
    except Exception:
        count = 0
    for i in range(min(count, 500)):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            read_tree(child, node, depth + 1, out)
    return out


class Events:
    """Every event of interest, heard by a process of its own (the AT-SPI
    library is not to be shared between threads): a readable log, and one
    JSON line an event for the checks."""

    TYPES = ["object:property-change:accessible-name",
             "object:property-change:accessible-description",
             "object:state-changed:showing", "object:state-changed:focused",
             "object:state-changed:checked", "object:state-changed:selected", "focus:"]

    def __init__(self, artifacts):
        self.readable = os.path.join(artifacts, "events.txt")
        self.lines = os.path.join(artifacts, "events.jsonl")
        self.proc = subprocess.Popen([sys.executable, __file__, "listen", self.readable, self.lines])
        for _ in range(50):
            if os.path.exists(self.lines):
                break
            time.sleep(0.1)
        time.sleep(0.5)

    @staticmethod
    def listen(readable, lines):
        # Appended to, like the marks the check writes in between.
        open(readable, "w").close()
        out = open(readable, "a", encoding="utf-8", buffering=1)
        data = open(lines, "w", encoding="utf-8", buffering=1)

        def on_event(event):
            try:
                role = event.source.getRole()
                role_name = event.source.getRoleName()
                name = event.source.name or ""
                description = event.source.description or ""
            except Exception:
                role, role_name, name, description = int(pyatspi.ROLE_INVALID), "gone", "", ""
            data.write(json.dumps({"t": time.time(), "type": event.type, "detail1": event.detail1,
                                   "role": int(role), "name": name, "description": description},
                                  ensure_ascii=False) + "\n")
            out.write(f"{event.type} detail1={event.detail1} [{role_name}] {name!r}"
                      + (f" desc={description!r}" if description else "") + "\n")

        for kind in Events.TYPES:
            pyatspi.Registry.registerEventListener(on_event, kind)
        pyatspi.Registry.start()

    def mark(self, label):
        with open(self.readable, "a", encoding="utf-8") as out:
            out.write(f"---- {label}\n")
        return time.time()

    def since(self, start):
        heard = []
        with open(self.lines, encoding="utf-8") as data:
            for line in data:
                try:
                    e = json.loads(line)
                except ValueError:
                    continue
                if e["t"] >= start:
                    heard.append((e["t"], e["type"], e["detail1"], e["role"], e["name"], e["description"]))
        return heard

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)


class Check:
    def __init__(self, app, artifacts, env):
        self.app_path = app
        self.artifacts = artifacts
        self.env = env
        self.failures = []
        self.known = []
        self.keys = 0
        os.makedirs(artifacts, exist_ok=True)
        self.events = Events(artifacts)
        self.log = open(os.path.join(artifacts, "orvet.log"), "w")
        self.proc = subprocess.Popen([app], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = self._window()
        self.screen_index = 0

    # -- the app -------------------------------------------------------------

    def _window(self):
        for _ in range(150):
            if self.proc.poll() is not None:
                raise SystemExit(f"the app ended early (code {self.proc.returncode})")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.2)
        raise SystemExit("the window never appeared")

    def app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            try:
                if child is not None and child.get_process_id() == self.proc.pid:
                    return child
            except Exception:
                continue
        return None

    def key(self, *keys, count=True):
        """Command keys of the task; typing is not one."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        for k in keys:
            subprocess.run(["xdotool", "key", k], check=True)
            if count:
                self.keys += 1
            time.sleep(0.35)

    def type(self, text):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)

    def tree(self):
        app = None
        for _ in range(50):
            app = self.app()
            if app is not None:
                break
            time.sleep(0.2)
        if app is None:
            raise SystemExit("the app never showed on the accessibility bus")
        return read_tree(app)

    def wait_for(self, what, test, timeout=30.0):
        deadline = time.monotonic() + timeout
        nodes = []
        while time.monotonic() < deadline:
            nodes = self.tree()
            if any(test(n) for n in nodes):
                return nodes
            time.sleep(0.4)
        self.fail("-", "reached", f"{what} never came")
        return nodes

    def focused(self, nodes):
        return [n for n in nodes if n.has(pyatspi.STATE_FOCUSED) and n.role != pyatspi.ROLE_FRAME]

    def end(self):
        self.events.stop()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()

    # -- the rules -------------------------------------------------------------

    def fail(self, screen, rule, what):
        for known_rule, pattern, reason in KNOWN_EXCEPTIONS:
            if known_rule == rule and re.search(pattern, what):
                self.known.append(f"{screen}: {what} (known: {reason})")
                return
        self.failures.append(f"{screen}: {what}")

    def screen(self, label, nodes):
        """Writes the tree and holds it to the rules."""
        self.screen_index += 1
        with open(os.path.join(self.artifacts, f"{self.screen_index:02d}-{label}.txt"), "w",
                  encoding="utf-8") as out:
            out.write("\n".join(n.line() for n in nodes) + "\n")

        modals = [n for n in nodes if n.role in MODAL_ROLES and n.showing]
        for node in nodes:
            if not node.showing:
                continue
            where = f"[{node.role_name}] {node.name!r}"
            # A read-only text says what its text says (a paragraph of a
            # document); any other control needs a name.
            if node.interactive and not node.name.strip() and not (
                    node.role == pyatspi.ROLE_TEXT and node.has(pyatspi.STATE_READ_ONLY)
                    and node.text.strip()):
                self.fail(label, "named", f"{where} has no name (under {self._path(node)})")
            if node.interactive and node.role in GENERIC_ROLES:
                self.fail(label, "role", f"{where} has a generic role")
            for text in (node.name, node.description):
                if MARKUP.search(text) or REFERENCE.search(text):
                    self.fail(label, "text", f"{where} holds markup or a character reference: {text!r}")
            if node.role == pyatspi.ROLE_FRAME and not node.name:
                self.fail(label, "named", "the window has no name")
            if STATE_WORDS.search(node.name):
                self.fail(label, "state", f"{where} says its state in its name")
            if node.role == pyatspi.ROLE_LIST_ITEM and not any(
                    a.role in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX) for a in node.ancestors()):
                self.fail(label, "role", f"{where} is a list item outside any list")
            if node.has(pyatspi.STATE_EDITABLE) and node.name not in EDITABLE_FIELDS:
                self.fail(label, "editable", f"{where} is reported editable")
            if modals and not any(m is node or m in node.ancestors() for m in modals) \
                    and node.interactive and not any(node in m.ancestors() for m in modals):
                self.fail(label, "modal", f"{where} is reachable behind {modals[0].line().strip()}")
        self._duplicates(label, nodes)

    def _path(self, node):
        return " / ".join(f"[{a.role_name}] {a.name!r}" for a in reversed(list(node.ancestors()))
                          if a.role != pyatspi.ROLE_APPLICATION)

    def _duplicates(self, label, nodes):
        # Siblings of one kind with one name, and the same control in two rows
        # of one list (each row's own button named alike for different hits).
        groups = {}
        for node in nodes:
            if not (node.showing and node.interactive and node.name):
                continue
            if node.parent is not None:
                groups.setdefault(("siblings", id(node.parent), node.role, node.name), []).append(node)
            lists = [a for a in node.ancestors() if a.role == pyatspi.ROLE_LIST]
            if lists and node.parent is not lists[0]:
                groups.setdefault(("rows", id(lists[0]), node.role, node.name), []).append(node)
        for (kind, _, _, name), members in groups.items():
            if len(members) > 1:
                self.fail(label, "duplicate",
                          f"{len(members)} [{members[0].role_name}] named {name!r} ({kind} alike)")

    def readable(self, label, nodes, name):
        """The read-only text `name` gives its words to a screen reader: the
        paragraphs under it say something, through their text."""
        texts = [n for n in nodes if n.name == name and n.has(pyatspi.STATE_MULTI_LINE)
                 and n.showing]
        if not texts:
            self.fail(label, "reached", f"the text {name!r} is not in the tree")
            return
        said = [c for c in texts[0].children if c.role in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT) and c.showing
                and (c.text.strip() or c.name.strip())]
        if not said:
            self.fail(label, "readable", f"the text {name!r} has nothing to read")

    def announced(self, label, start, pattern, what, timeout=15.0):
        """A screen reader heard the text: a notification or an alert that
        showed or was renamed, or the focused object's description."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for _, kind, detail, role, name, description in self.events.since(start):
                told = role in (pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT) and (
                    (kind == "object:state-changed:showing" and detail == 1)
                    or kind == "object:property-change:accessible-name")
                if told and pattern.search(name):
                    return name
                if kind == "object:property-change:accessible-description" and pattern.search(description):
                    return description
            time.sleep(0.3)
        self.fail(label, "announced", f"{what} was not told to a screen reader")
        return None

    def report(self):
        lines = [f"known gap: {line}" for line in self.known]
        lines += [f"FAIL: {line}" for line in self.failures]
        lines.append(f"command keys of the keyboard task: {self.keys} (at most {KEY_BUDGET})")
        lines.append(f"{len(self.failures)} failed, {len(self.known)} known; trees and events in "
                     f"{self.artifacts}")
        with open(os.path.join(self.artifacts, "summary.txt"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        print("\n".join(lines))
        return 1 if self.failures else 0


def main_screens(check):
    nodes = check.wait_for("the search field", lambda n: n.name == "Que recherchez-vous ?"
                           and n.has(pyatspi.STATE_FOCUSED))
    check.screen("start", nodes)

    # The side menu, opened with the mouse (not part of the task), closed
    # from the keyboard back to the field.
    subprocess.run(["xdotool", "mousemove", "--window", check.window, "28", "26", "click", "1"],
                   check=True)
    check.wait_for("the side menu", lambda n: n.name == "Fermer le menu" and n.showing, timeout=5)
    time.sleep(0.6)
    check.screen("drawer", check.tree())
    check.key("ctrl+l", count=False)
    check.wait_for("the search field after the side menu", lambda n: n.name == "Que recherchez-vous ?"
                   and n.has(pyatspi.STATE_FOCUSED), timeout=5)

    # An empty search is refused with a message that is told.
    start = check.events.mark("empty search")
    check.key("Return", count=False)
    told = check.announced("start", start, re.compile(r"Veuillez renseigner votre recherche"),
                           "the validation message")
    print("told after an empty search:", told)
    check.screen("validation", check.tree())

    # The keyboard-only task, every screen on the way held to the rules.
    start = check.events.mark("search")
    check.type("formation")
    check.key("Return")
    told = check.announced("results", start, COUNT, "the count after a search")
    print("told after the search:", told)
    # The hits are check boxes (checked while their text shows) in the list.
    nodes = check.wait_for("the results", lambda n: n.role == pyatspi.ROLE_CHECK_BOX and any(
        a.name == "Résultats" for a in n.ancestors()))

    # A guide: down into the results, left to the guides, the first one.
    check.key("Down", "Left")
    nodes = check.tree()
    current = [n for n in nodes if n.has(pyatspi.STATE_FOCUSED) and n.parent is not None
               and n.parent.name == "Socles"]
    if not current:
        check.fail("guides", "reached", "the keyboard is not on a guide")
    check.key("Return")
    nodes = check.wait_for("a selected guide", lambda n: n.has(pyatspi.STATE_SELECTED)
                           and n.parent is not None and n.parent.name == "Socles")
    check.screen("guide-selected", nodes)

    # A text: right to the results, the first hit, Space.
    check.key("Right", "Down", "space")
    nodes = check.wait_for("an open text", lambda n: n.role == pyatspi.ROLE_PUSH_BUTTON
                           and n.name.startswith("Voir le texte") and n.has(pyatspi.STATE_CHECKED),
                           timeout=5)
    time.sleep(0.5)
    nodes = check.tree()
    check.screen("results-open-entry", nodes)
    check.readable("results-open-entry", nodes, "Texte du résultat")

    # Its menu, then the full text.
    check.key("Menu")
    nodes = check.wait_for("the entry's menu", lambda n: n.role == pyatspi.ROLE_MENU_ITEM
                           and n.name == "Voir texte complet" and n.showing, timeout=5)
    check.screen("menu", nodes)
    check.key("Return")
    nodes = check.wait_for("the full-text dialog", lambda n: n.role == pyatspi.ROLE_DIALOG
                           and n.showing, timeout=5)
    time.sleep(0.5)
    nodes = check.tree()
    check.screen("full-text", nodes)
    check.readable("full-text", nodes, "Texte complet")

    # Find a word.
    check.key("ctrl+f")
    start = check.events.mark("find")
    check.type("formation")
    check.key("Return")
    told = check.announced("find-bar", start, FIND_COUNT, "the find count", timeout=4)
    print("told after a find:", told)
    check.screen("find-bar", check.tree())

    # Copy the link: the find bar closes, the text's menu copies it.
    check.key("Escape", "Menu")
    nodes = check.wait_for("the text's menu", lambda n: n.role == pyatspi.ROLE_MENU_ITEM
                           and n.name == "Copier le lien" and n.showing, timeout=5)
    start = check.events.mark("copy")
    check.key("Return")
    if not check.announced("full-text", start, re.compile(r"Lien copié"), "the copied link", timeout=5):
        pass

    # Back to the results, and a further page.
    check.key("Escape")
    check.wait_for("the results again", lambda n: n.name == "Résultats" and n.showing
                   and not any(m.role == pyatspi.ROLE_DIALOG and m.showing for m in check.tree()),
                   timeout=5)
    # The find bar told its count once: nothing tells it again as it goes.
    time.sleep(0.5)
    if any(role == pyatspi.ROLE_NOTIFICATION and kind == "object:state-changed:showing" and detail == 1
           and FIND_COUNT.search(name) for _, kind, detail, role, name, _ in check.events.since(start)):
        check.fail("full-text", "announced", "the find count was told again as the dialog closed")
    check.key("Home", "Up")
    nodes = check.tree()
    if not any(n.name == "Voir plus de résultats" and n.has(pyatspi.STATE_FOCUSED) for n in nodes):
        check.fail("results", "reached", "Up from the first row did not reach \"Voir plus de résultats\"")
    start = check.events.mark("load more")
    check.key("Return")
    # The new count, or that the page brought nothing new for the guide (the
    # count, unchanged, is then not told again).
    told = check.announced("results", start, re.compile(COUNT.pattern + r"|Aucun nouveau résultat"),
                           "the answer to \"Voir plus de résultats\"")
    print("told after a further page:", told)

    # Shrink to the mascot and come back.
    check.key("Escape", "Escape")
    nodes = check.wait_for("the mascot", lambda n: n.name == "Agrandir Orvet" and n.showing, timeout=10)
    check.screen("mascot", nodes)
    check.key("Return")
    check.wait_for("the search field again", lambda n: n.name == "Que recherchez-vous ?"
                   and n.has(pyatspi.STATE_FOCUSED), timeout=15)
    if check.keys > KEY_BUDGET:
        check.failures.append(f"the keyboard task took {check.keys} command keys, more than {KEY_BUDGET}")


def update_screen(check):
    nodes = check.wait_for("the update screen", lambda n: n.name == "Télécharger la mise à jour"
                           and n.showing)
    check.screen("update", nodes)


def main():
    if sys.argv[1] == "listen":
        Events.listen(sys.argv[2], sys.argv[3])
        return
    phase, app, artifacts = sys.argv[1:4]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    check = Check(app, artifacts, env)
    try:
        (main_screens if phase == "main" else update_screen)(check)
    finally:
        check.end()
    sys.exit(check.report())


if __name__ == "__main__":
    main()
