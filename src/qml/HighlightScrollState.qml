pragma Singleton
import QtQuick

// Where the open text of each hit was scrolled to, by hit id, for the whole
// run: entries are destroyed with their card or list and built again, and the
// reader finds the text where they left it.
QtObject {
    property var _positions: ({})

    function position(hitId: string): real {
        const y = _positions[hitId]
        return y === undefined ? 0 : y
    }

    function remember(hitId: string, y: real) {
        _positions[hitId] = y
    }
}
