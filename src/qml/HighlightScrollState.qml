pragma Singleton
import QtQuick

// Where the open text of each hit was scrolled to, by hit id, for the whole
// run: entries are destroyed with their card or list and built again, and the
// reader finds the text where they left it.
QtObject {
    property var _positions: ({})

    // Untyped on purpose: these stay in the JavaScript engine, which keeps
    // the map by reference (compiled code would store into a copy).
    function position(hitId) {
        const y = _positions[hitId]
        return y === undefined ? 0 : y
    }

    function remember(hitId, y) {
        _positions[hitId] = y
    }
}
