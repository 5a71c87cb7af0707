import QtQuick
import QtTest
import Orvet

// The drawer's switch for the start with the session, over the real entry
// (in a configuration folder of the test's own, see CMakeLists.txt).
TestCase {
    id: testCase
    name: "AutostartSwitch"
    when: windowShown
    visible: true
    width: 800
    height: 700

    Component {
        id: drawerComponent
        MenuDrawer {
            height: 700
        }
    }

    function init() {
        Autostart.enabled = false
        compare(Autostart.enabled, false)
    }

    function openDrawer() {
        const drawer = createTemporaryObject(drawerComponent, testCase)
        drawer.open()
        tryCompare(drawer, "position", 1)
        return drawer
    }

    function test_showsTheStateAndChangesIt() {
        const drawer = openDrawer()
        const toggle = findChild(drawer.contentItem, "autostartSwitch")
        verify(toggle !== null)
        compare(toggle.text, "Lancer Orvet à l’ouverture de session")
        compare(toggle.checked, false)

        mouseClick(toggle)
        compare(Autostart.enabled, true)
        compare(toggle.checked, true)
        verify(!findChild(drawer.contentItem, "autostartError").visible)

        // From the keyboard too: Space on the focused switch.
        toggle.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(Autostart.enabled, false)
        compare(toggle.checked, false)
    }

    function test_followsAChangeMadeElsewhere() {
        const drawer = openDrawer()
        const toggle = findChild(drawer.contentItem, "autostartSwitch")
        mouseClick(toggle)
        Autostart.enabled = false
        compare(toggle.checked, false)
        Autostart.enabled = true
        compare(toggle.checked, true)
    }
}
