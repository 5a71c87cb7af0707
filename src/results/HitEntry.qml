import QtQuick
import Orvet

// A hit's row in the results list: the entry as the reader draws it, plus
// the portal address its actions open and copy, from the same model row.
HighlightText {
    required property string portalLink
}
