import QtQuick
import QtTest
import Orvet
import OrvetTest

// The update screen: offered for another version, its inert minimise
// control, its button without an address, the message of a failed download,
// the cancel of a download, its title bar that moves the window, and its
// layout in the compact square.
TestCase {
    id: testCase
    name: "UpdateScreen"
    when: windowShown
    visible: true
    width: 800
    height: 500

    Component {
        id: rootComponent
        PasseurAgent {
            width: 800
            height: 500
        }
    }

    // A test that stopped half-way leaves no download running.
    function cleanup() {
        UpdateController.cancelDownload()
        tryCompare(UpdateController, "isDownloading", false)
        TestSupport.setInstallerDelay(0)
    }

    function checkWith(manifest) {
        TestSupport.setManifest(200, manifest)
        UpdateController.startCheckForUpdate()
        tryCompare(UpdateController, "isChecking", false)
    }

    function test_1_withoutAddressTheButtonDoesNothing() {
        const root = createTemporaryObject(rootComponent, testCase)
        compare(findChild(root, "gate").item.objectName, "waitingScreen")
        // A lower version than ours is offered too, without an address here.
        checkWith('{"version": "0.9.0"}')
        verify(UpdateController.updateAvailable)
        compare(findChild(root, "versionText").text, "Une nouvelle version est disponible : 0.9.0")
        verify(findChild(root, "searchField") === null)

        const button = findChild(root, "downloadButton")
        verify(button.enabled)
        compare(button.text, "Télécharger la mise à jour")
        mouseClick(button)
        wait(100)
        compare(UpdateController.isDownloading, false)
        compare(UpdateController.downloadFailures, 0)
        verify(!findChild(root, "messageBar").visible)
        verify(findChild(root, "downloadButton") !== null)
    }

    function test_2_minimiseLeavesTheWindowUnchanged() {
        const root = createTemporaryObject(rootComponent, testCase)
        tryVerify(() => findChild(root, "minimizeButton") !== null)
        TestSupport.clearRecords()
        const minimize = findChild(root, "minimizeButton")
        verify(minimize.visible && minimize.enabled)
        mouseClick(minimize)
        wait(100)
        compare(TestSupport.windowCalls(), [])
        verify(!ParametreController.isMinimized)
        verify(findChild(root, "versionText") !== null) // still the update screen
    }

    function test_3_failedDownloadShowsTheMessageThenTheButton() {
        const root = createTemporaryObject(rootComponent, testCase)
        // The manifest names an installer that the server does not have.
        checkWith('{"version": "2.0.0", "url": "' + TestSupport.portalRoot()
                  + '/downloads/update_installer.exe"}')
        compare(findChild(root, "versionText").text, "Une nouvelle version est disponible : 2.0.0")
        TestSupport.clearRecords()
        mouseClick(findChild(root, "downloadButton"))
        tryCompare(UpdateController, "downloadFailures", 1)

        const bar = findChild(root, "messageBar")
        verify(bar.visible)
        compare(findChild(bar, "messageTitle").text, "Erreur")
        compare(findChild(bar, "messageText").text,
                "Téléchargement échoué : le serveur a répondu avec le statut 404")
        compare(findChild(bar, "messageTimer").interval, 3000)
        verify(bar.y < root.height / 3) // at the top
        // The button is back, the window untouched, the program still running.
        verify(findChild(root, "downloadButton") !== null)
        compare(TestSupport.windowCalls(), [])
        compare(TestSupport.exitRequests(), 0)
        // The message goes away on its own.
        tryVerify(() => !bar.visible, 5000)
    }

    function test_4_progressBarWhileDownloading() {
        const root = createTemporaryObject(rootComponent, testCase)
        TestSupport.setInstallerDelay(400)
        mouseClick(findChild(root, "downloadButton"))
        // While the download runs: the text and a determinate bar 200 wide.
        const area = findChild(root, "downloadArea")
        tryVerify(() => findChild(area, "downloadProgressBar") !== null)
        compare(findChild(area, "downloadingText").text, "Téléchargement en cours...")
        const progressBar = findChild(area, "downloadProgressBar")
        compare(progressBar.width, 200)
        compare(progressBar.indeterminate, false)
        compare(progressBar.value, 0)
        verify(area.item.objectName !== "downloadButton")
        tryCompare(UpdateController, "downloadFailures", 2)
        tryVerify(() => findChild(root, "downloadButton") !== null)
        TestSupport.setInstallerDelay(0)
    }

    function test_5_cancelStopsTheDownloadAndBringsTheButtonBack() {
        const root = createTemporaryObject(rootComponent, testCase)
        const failuresBefore = UpdateController.downloadFailures
        TestSupport.setInstallerDelay(20000)
        const download = findChild(root, "downloadButton")
        verify(download.activeFocus) // Enter starts the download at once
        mouseClick(download)
        const area = findChild(root, "downloadArea")
        tryVerify(() => findChild(area, "cancelButton") !== null)
        const cancel = findChild(area, "cancelButton")
        compare(cancel.text, "Annuler")
        tryVerify(() => cancel.enabled)
        verify(cancel.activeFocus)
        const bar = findChild(area, "downloadProgressBar")
        verify(cancel.x >= bar.x + bar.width) // beside the bar
        verify(Math.abs((cancel.y + cancel.height / 2) - (bar.y + bar.height / 2)) < 2)

        mouseClick(cancel)
        tryCompare(UpdateController, "isDownloading", false)
        tryVerify(() => findChild(root, "downloadButton") !== null)
        verify(findChild(root, "downloadButton").activeFocus)
        compare(UpdateController.downloadFailures, failuresBefore) // no failure message
        verify(!findChild(root, "messageBar").visible)
        compare(TestSupport.windowCalls(), [])

        // The keyboard does the same: Enter starts, Escape cancels.
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(root, "cancelButton") !== null
                  && findChild(root, "cancelButton").enabled)
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(root, "downloadButton") !== null)
        compare(UpdateController.downloadFailures, failuresBefore)
        TestSupport.setInstallerDelay(0)
    }

    // The title bar's close button ends the program here too: the root
    // view does what the screen's bar asks.
    function test_5b_closeButtonEndsTheProgram() {
        const root = createTemporaryObject(rootComponent, testCase)
        tryVerify(() => findChild(root, "updateBar") !== null)
        TestSupport.clearRecords()
        mouseClick(findChild(findChild(root, "updateBar"), "closeButton"))
        compare(TestSupport.applicationExits(), [0])
        TestSupport.clearRecords()
    }

    function test_6_titleBarMovesAndMaximisesTheWindow() {
        const root = createTemporaryObject(rootComponent, testCase)
        const bar = findChild(root, "updateBar")
        const drag = findChild(bar, "titleBarDragArea")
        verify(drag !== null)
        // Over the whole bar.
        const corner = drag.mapToItem(bar, 0, 0)
        compare(Qt.rect(corner.x, corner.y, drag.width, drag.height),
                Qt.rect(0, 0, bar.width, bar.height))
        // A free point of the bar: the middle of its title.
        const x = bar.width / 2
        const y = bar.height / 2

        const far = AppShell.startDragDistance * 3
        mousePress(bar, x, y)
        mouseMove(bar, x + far, y + far, -1, Qt.LeftButton)
        verify(drag.moved) // the window manager was asked to move the window
        mouseRelease(bar, x + far, y + far)
        verify(findChild(root, "versionText") !== null)

        // A press on a control is the control's, not a move.
        wait(AppShell.doubleClickInterval + 50)
        mouseClick(bar, x, y) // a press that moves nothing
        verify(!drag.moved)
        const minimize = findChild(root, "minimizeButton")
        mousePress(minimize)
        mouseMove(minimize, minimize.width / 2 + far, minimize.height / 2, -1, Qt.LeftButton)
        verify(!drag.moved)
        mouseRelease(minimize, minimize.width / 2 + far, minimize.height / 2)

        // A double click maximises, another restores.
        wait(AppShell.doubleClickInterval + 50)
        const maximised = () => TestSupport.windowCalls().filter(c => c === "toggleMaximized").length
        compare(maximised(), 0)
        mouseDoubleClickSequence(bar, x, y)
        compare(maximised(), 1)
        wait(AppShell.doubleClickInterval + 50)
        mouseDoubleClickSequence(bar, x, y)
        compare(maximised(), 2)
    }

    // Whether `inner`, as drawn, lies wholly inside `outer`.
    function inside(inner, outer) {
        const at = inner.mapToItem(outer, 0, 0)
        return at.x >= 0 && at.y >= 0 && at.x + inner.width <= outer.width + 0.5
               && at.y + inner.height <= outer.height + 0.5
    }

    function test_7_compactSquare_data() {
        return [
            {tag: "the compact square", width: 120, height: 120},
            {tag: "a smaller square", width: 96, height: 96},
            {tag: "narrower than the progress controls", width: 250, height: 500},
        ]
    }

    // Once the download has started, a window too small for its controls
    // (the compact square while the installer runs) shows the mascot and a
    // short text, whole and apart; the full layout comes back with the room.
    function test_7_compactSquare(data) {
        const root = createTemporaryObject(rootComponent, testCase)
        const compact = findChild(root, "compactUpdate")
        const full = findChild(root, "fullLayout")
        // Before the download the button stays, whatever the size.
        root.width = data.width
        root.height = data.height
        verify(!compact.visible)
        verify(findChild(root, "downloadButton") !== null)

        root.width = 800
        root.height = 500
        TestSupport.setInstallerDelay(20000)
        mouseClick(findChild(root, "downloadButton"))
        tryCompare(UpdateController, "isDownloading", true)
        verify(!compact.visible)
        verify(full.visible)

        root.width = data.width
        root.height = data.height
        verify(compact.visible)
        verify(!full.visible)
        verify(!findChild(root, "updateBar").visible)
        compare(compact.parent.color, Theme.darkBlue)
        const text = findChild(compact, "compactText")
        compare(text.text, "Mise à jour en cours…")
        verify(!text.truncated)
        verify(text.contentWidth <= text.width + 0.5)
        verify(text.contentHeight <= text.height + 0.5)
        verify(inside(text, root), "the text lies inside the window")
        const mascot = findChild(compact, "compactMascot")
        tryCompare(mascot, "status", Image.Ready)
        verify(mascot.paintedHeight >= 40, "the mascot is drawn: " + mascot.paintedHeight)
        verify(inside(mascot, root), "the mascot lies inside the window")
        verify(mascot.mapToItem(root, 0, 0).y + mascot.height <= text.mapToItem(root, 0, 0).y + 0.5,
               "the mascot stands above the text")

        // With the room back, the full layout and its cancel control.
        root.width = 800
        root.height = 500
        verify(!compact.visible)
        verify(full.visible)
        const cancel = findChild(root, "cancelButton")
        tryVerify(() => cancel.enabled)
        mouseClick(cancel)
        tryCompare(UpdateController, "isDownloading", false)
        TestSupport.setInstallerDelay(0)
    }
}
