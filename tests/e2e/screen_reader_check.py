#!/usr/bin/python3
"""The keyboard-only task as Orca says it. Started by gui_screen_reader.sh:

  screen_reader_check.py relay DIR            the stack's ports as sockets in DIR
  screen_reader_check.py main APP ARTIFACTS DIR
      inside a network of its own, a virtual X server and a session bus:
      127.0.0.1:8983 and :8984 relayed to DIR, Orca started with its speech
      logged, the app started, the keys played with xdotool, and what Orca
      says at each step waited for (a bounded poll) and checked.

Orca writes every utterance to its debug log as "SPEECH OUTPUT: '…'"; that
file is buffered, so the speech server given to Orca (quiet_speech.py) also
writes each utterance at once to speech.txt, which the check reads.
"""

import json
import os
import re
import select
import signal
import socket
import subprocess
import sys
import threading
import time

PORTS = (8983, 8984)
SOLR_PORT = 8983

COUNT = r"\d+ résultat\(s\) affiché\(s\) sur \d+ trouvé\(s\)"


# -- the relay ---------------------------------------------------------------

def pipe(a, b):
    """Copies both ways until either side closes."""
    try:
        while True:
            ready, _, _ = select.select([a, b], [], [], 60)
            if not ready:
                continue
            for s in ready:
                data = s.recv(65536)
                if not data:
                    return
                (b if s is a else a).sendall(data)
    except OSError:
        pass
    finally:
        for s in (a, b):
            try:
                s.close()
            except OSError:
                pass


def outer_relay(folder):
    """Each port's socket in `folder`, relayed to that port on loopback."""
    def serve(port):
        path = os.path.join(folder, str(port))
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        server.listen(64)
        while True:
            client, _ = server.accept()
            try:
                upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
                upstream.settimeout(None)
            except OSError:
                client.close()
                continue
            threading.Thread(target=pipe, args=(client, upstream), daemon=True).start()

    for port in PORTS:
        threading.Thread(target=serve, args=(port,), daemon=True).start()
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


class InnerRelay:
    """127.0.0.1:port in the network of its own, to the outer relay's socket;
    a port set down refuses connections and drops the open ones, as a
    stopped server does."""

    def __init__(self, folder, port):
        self.folder = folder
        self.port = port
        self.server = None
        self.open = []
        self.lock = threading.Lock()
        self.up()

    def up(self):
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", self.port))
        server.listen(64)
        self.server = server
        threading.Thread(target=self._accept, args=(server,), daemon=True).start()

    def down(self):
        with self.lock:
            server, self.server = self.server, None
            dropped, self.open = self.open, []
        if server:
            server.shutdown(socket.SHUT_RDWR)
            server.close()
        for s in dropped:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _accept(self, server):
        while True:
            try:
                client, _ = server.accept()
            except OSError:
                return
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                upstream.connect(os.path.join(self.folder, str(self.port)))
            except OSError:
                client.close()
                continue
            with self.lock:
                if self.server is not server:
                    client.close()
                    upstream.close()
                    return
                self.open += [client, upstream]
            threading.Thread(target=pipe, args=(client, upstream), daemon=True).start()


# -- Orca ----------------------------------------------------------------------

class Speech:
    """What Orca said, one utterance a line of speech.txt."""

    def __init__(self, path):
        self.path = path
        open(path, "w").close()

    def lines(self):
        with open(self.path, encoding="utf-8") as f:
            return f.read().splitlines()

    def mark(self, label):
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(f"---- {label}\n")
        return len(self.lines())

    def said(self, since):
        out = []
        for line in self.lines()[since:]:
            m = re.match(r"[\d.]+ speak '(.*)'$", line) or re.match(r'[\d.]+ speak "(.*)"$', line)
            if m:
                out.append(m.group(1))
        return out


def orca_settings(folder):
    """Orca's settings: the speech server that writes the log; no key echo,
    which would only add the keys typed to the log."""
    os.makedirs(folder, exist_ok=True)
    prefs = {
        "general": {"speechServerFactory": "quiet_speech", "enableKeyEcho": False,
                    "enableEchoByWord": False, "enableEchoByCharacter": False},
        "pronunciations": {}, "keybindings": {},
        "profiles": {"default": {"profile": ["Default", "default"]}},
    }
    with open(os.path.join(folder, "user-settings.conf"), "w") as f:
        json.dump(prefs, f)


class Check:
    def __init__(self, app, artifacts, relay):
        self.artifacts = artifacts
        self.failures = []
        self.steps = []
        self.relays = {port: InnerRelay(relay, port) for port in PORTS}
        here = os.path.dirname(os.path.abspath(__file__))
        self.speech = Speech(os.path.join(artifacts, "speech.txt"))
        prefs = os.path.join(os.environ["HOME"], "orca")
        orca_settings(prefs)
        env = dict(os.environ, PYTHONPATH=here, ORVET_SPEECH_LOG=self.speech.path,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.orca_out = open(os.path.join(artifacts, "orca.out"), "w")
        self.orca = subprocess.Popen(
            ["orca", "-u", prefs, "--debug-file", os.path.join(artifacts, "orca-debug.txt")],
            env=env, stdout=self.orca_out, stderr=subprocess.STDOUT)
        if not self.wait_said(0, r"^Screen reader on", "Orca starting", timeout=30):
            raise SystemExit("Orca never started")
        self.app_log = open(os.path.join(artifacts, "orvet.log"), "w")
        self.app = subprocess.Popen([app], env=env, stdout=self.app_log, stderr=subprocess.STDOUT)
        self.window = self._window()

    def _window(self):
        for _ in range(150):
            if self.app.poll() is not None:
                raise SystemExit(f"the app ended early (code {self.app.returncode})")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid)],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.2)
        raise SystemExit("the window never appeared")

    def key(self, *keys):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        for k in keys:
            subprocess.run(["xdotool", "key", k], check=True)
            time.sleep(0.3)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1"],
                       check=True)

    def type(self, text):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)

    def wait_said(self, since, pattern, what, timeout=15.0):
        """The first utterance since `since` that matches, waited for."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            for line in self.speech.said(since):
                if regex.search(line):
                    return line
            if time.monotonic() > deadline:
                self.fail(f"{what}: nothing said matched {pattern!r}; said: {self.speech.said(since)}")
                return None
            time.sleep(0.2)

    def step(self, label, keys=(), text=None, click=None, expect=(), once=(), never=(), settle=1.0,
             timeout=15.0):
        """Plays a step and checks what Orca says: each pattern of `expect`
        is said, each of `once` exactly once, none of `never`."""
        since = self.speech.mark(label)
        if click is not None:
            self.click(*click)
        if text is not None:
            self.type(text)
        self.key(*keys)
        for pattern in list(expect) + list(once):
            self.wait_said(since, pattern, label, timeout)
        # Late repeats show up within the pause before the next step.
        time.sleep(settle)
        said = self.speech.said(since)
        for pattern in once:
            heard = [s for s in said if re.search(pattern, s)]
            if len(heard) > 1:
                self.fail(f"{label}: {pattern!r} said {len(heard)} times: {heard}")
        for pattern in never:
            heard = [s for s in said if re.search(pattern, s)]
            if heard:
                self.fail(f"{label}: said {heard}, which it must not")
        self.steps.append((label, said))
        return said

    def fail(self, what):
        self.failures.append(what)

    def end(self):
        for proc in (self.app, self.orca):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()

    def report(self):
        lines = [f"{label}: {said}" for label, said in self.steps]
        lines += [f"FAIL: {f}" for f in self.failures]
        lines.append(f"{len(self.failures)} failed; speech in {self.speech.path}")
        with open(os.path.join(self.artifacts, "summary.txt"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        print("\n".join(lines))
        return 1 if self.failures else 0


def task(check):
    check.wait_said(0, r"^Que recherchez-vous \? text", "the search field at start", timeout=30)

    # The side menu, opened with the mouse, is named; closed from the keyboard.
    check.step("side menu", click=(28, 26), expect=[r"^Menu dialog"])
    check.step("side menu closed", keys=["ctrl+l"], expect=[r"^Que recherchez-vous \? text"])

    check.step("search", text="agent", keys=["Return"], once=[COUNT])

    # Solr stops: the failure note is said, not the count of the hits still shown.
    check.relays[SOLR_PORT].down()
    check.key("ctrl+l")
    check.step("failed search", text="paie", keys=["Return"],
               expect=[r"^notification Le serveur de recherche est injoignable"], never=[COUNT], settle=2.0, timeout=40)
    check.relays[SOLR_PORT].up()
    check.key("ctrl+l")
    check.step("search again", text="agent", keys=["Return"], once=[COUNT])

    # The guides: a guide read with its state, then chosen.
    check.step("to the guides", keys=["Down", "Left"], expect=[r"radio button"])
    check.step("guide chosen", keys=["space"], expect=[r"^selected$|\bselected\b"], once=[COUNT])

    # A group closed and opened again from the keyboard.
    check.step("to the results", keys=["Right"], expect=[r"check box"])
    check.step("group closed", keys=["Return"], expect=[r"^not checked"])
    check.step("group opened", keys=["Return"], expect=[r"^checked"])

    # A hit's text, opened with Space.
    check.step("to a hit", keys=["Down"], expect=[r"check box"])
    check.step("text opened", keys=["space"], expect=[r"^checked"])

    # The full text: read line by line.
    check.step("menu", keys=["Menu"], expect=[r"Voir texte complet"])
    said = check.step("full text", keys=["Return"], expect=[r"Texte complet dialog", r"^read only text"])
    # The text's first line follows its role.
    first = said[said.index("read only text.") + 1] if said[-1] != "read only text." else ""
    if len(first) < 20:
        check.fail(f"full text: the first line was not said: {said}")
    said = check.step("next line", keys=["Down"], expect=[r".{20,}"])
    if first in said:
        check.fail(f"next line: Down said the first line again: {said}")
    check.step("previous line", keys=["Up"], expect=["^" + re.escape(first) + "$"])

    # Find: the field is said, then each count once.
    check.step("find field", keys=["ctrl+f"], expect=[r"Rechercher dans le texte"])
    check.step("find typed", text="agent", once=[r"^(notification )?(Occurrence \d+ sur \d+|Aucune occurrence)"],
               settle=1.5)
    check.step("find next", keys=["Return"], once=[r"Occurrence 2 sur \d+"])

    # The link copied, said once.
    check.step("copy menu", keys=["Escape", "Menu"], expect=[r"Copier le lien"])
    check.step("link copied", keys=["Return"], once=[r"Lien copié"], settle=1.5)

    # Back to the results, and a further page: its count said once.
    check.step("back", keys=["Escape"], expect=[r"Résultats"])
    check.step("to the button", keys=["Home", "Up"], expect=[r"Voir plus de résultats"])
    check.step("further page", keys=["Return"], once=[COUNT], settle=2.0)

    # A further page with nothing new for the chosen guide: that is said,
    # once, and the count, unchanged, is not said again.
    check.key("ctrl+l")
    check.step("second search", text="formation", keys=["Return"], once=[COUNT])
    # The guide chosen before stays chosen, and is read so.
    check.step("first guide", keys=["Down", "Left"], expect=[r"^selected radio button"])
    check.step("to the button again", keys=["Right", "Home", "Up"], expect=[r"Voir plus de résultats"])
    check.step("nothing new", keys=["Return"], once=[r"Aucun nouveau résultat pour ce guide"], never=[COUNT],
               settle=2.0)


def main():
    if sys.argv[1] == "relay":
        outer_relay(sys.argv[2])
        return
    _, _, app, artifacts, relay = sys.argv
    check = Check(app, artifacts, relay)
    try:
        task(check)
    finally:
        check.end()
    sys.exit(check.report())


if __name__ == "__main__":
    main()
