"""A speech server for Orca that says nothing: Orca still writes each
utterance to its debug log, which is all a test needs (no sound device)."""

import os
import time

from orca import speechserver

_log = None


def _say(kind, text):
    global _log
    if _log is None:
        _log = open(os.environ["ORVET_SPEECH_LOG"], "a", encoding="utf-8", buffering=1)
    _log.write(f"{time.time():.3f} {kind} {text!r}\n")


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "Quiet"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    def getInfo(self):
        return ["Quiet", "quiet"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _say("speak", text)

    def speakCharacter(self, character, acss=None):
        _say("character", character)

    def speakKeyEvent(self, event, acss=None):
        _say("key", event.getKeyName())

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _ in utteranceIterator:
            _say("speak", context.utterance)
