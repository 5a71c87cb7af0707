import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// The full-size screen once there are results, and the way back from the
// mascot. A file of its own: the first search ends the banner for the run.
TestCase {
    id: testCase
    name: "ShellResults"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: fullSizeComponent
        FullSizeApp {
            width: 1000
            height: 700
        }
    }

    Component {
        id: modeSwitchComponent
        ModeSwitch {
            width: 1000
            height: 700
        }
    }

    SignalSpy {
        id: toggleSpy
        signalName: "toggle"
    }

    // Between the field and the results from the keyboard: Down goes in
    // onto a marked row, Up from the top and Escape come back to the field;
    // Escape there, nothing selected, is what shrinks the window.
    function test_1_keysBetweenTheFieldAndTheResults() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        toggleSpy.clear()
        toggleSpy.target = screen
        const field = findChild(screen, "searchField")
        TestSupport.setHits(TestSupport.makeHits(25, "RH", "Fiche", "k"))
        field.forceActiveFocus()
        field.text = "clavier"
        keyClick(Qt.Key_Return)
        tryCompare(RechercheController, "isLoading", false)
        let list = null
        tryVerify(() => (list = findChild(screen, "resultsList")) !== null && list.count > 0)
        keyClick(Qt.Key_Down)
        verify(list.activeFocus)
        tryCompare(findChild(list.currentItem, "focusFrame"), "visible", true)
        keyClick(Qt.Key_Up) // "Voir plus de résultats"
        const more = findChild(screen, "loadMoreButton")
        verify(more.activeFocus)
        verify(more.visualFocus)
        keyClick(Qt.Key_Up)
        verify(field.activeFocus)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        verify(list.activeFocus)
        keyClick(Qt.Key_Escape)
        verify(field.activeFocus)
        compare(toggleSpy.count, 0)
        keyClick(Qt.Key_Escape)
        compare(toggleSpy.count, 1)
    }

    // Back from the mascot: the mascot goes before the window grows, and the
    // full-size frame stands in until the screen is built.
    function test_2_theMascotGoesBeforeTheWindowGrows() {
        const modeSwitch = createTemporaryObject(modeSwitchComponent, testCase)
        const view = findChild(modeSwitch, "modeView")
        if (!ParametreController.isMinimized) {
            ParametreController.startToggleWindowSize()
            tryCompare(ParametreController, "isMinimized", true)
        }
        tryVerify(() => view.item !== null && view.item instanceof MinSizeApp)
        ParametreController.aboutToGrow()
        compare(view.item, null)
        const frame = findChild(modeSwitch, "buildingFrame")
        verify(frame.visible)
        compare(frame.color, Theme.frame)
        ParametreController.startToggleWindowSize()
        tryCompare(ParametreController, "isMinimized", false)
        tryVerify(() => view.item !== null && view.item instanceof FullSizeApp, 5000)
    }
}
