import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Orvet
import OrvetTest

// The two window shells and the root view's gate.
TestCase {
    id: testCase
    name: "Shell"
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
        id: minSizeComponent
        MinSizeApp {
            width: 120
            height: 120
        }
    }

    Component {
        id: rootComponent
        PasseurAgent {
            width: 1000
            height: 700
        }
    }

    SignalSpy {
        id: toggleSpy
        signalName: "toggle"
    }

    function test_1_rootShowsTheWaitingScreenThenTheSearchScreen() {
        // The update check has not run yet: the gate waits for it.
        compare(UpdateController.isChecking, true)
        const root = createTemporaryObject(rootComponent, testCase)
        const gate = findChild(root, "gate")
        compare(gate.item.objectName, "waitingScreen")
        // With no title bar yet, Escape or Alt+F4 ends the program.
        TestSupport.clearRecords()
        keyClick(Qt.Key_Escape)
        compare(TestSupport.applicationExits(), [0])
        keyClick(Qt.Key_F4, Qt.AltModifier)
        compare(TestSupport.applicationExits(), [0, 0])
        TestSupport.clearRecords()
        // A check that fails (a manifest that is not JSON) leads to the
        // search screen, as when no other version is published.
        TestSupport.setManifest(200, "pas du JSON")
        UpdateController.startCheckForUpdate()
        tryCompare(UpdateController, "isChecking", false)
        verify(!UpdateController.updateAvailable)
        tryVerify(() => findChild(root, "searchField") !== null)
        tryVerify(() => findChild(root, "bannerRegion") !== null)
    }

    function test_2_bannerGivesWayToResultsAtTheFirstSearch() {
        verify(RechercheController.isFirstSearch)
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const content = findChild(screen, "bodyContent")
        compare(content.item.objectName, "bannerRegion")
        TestSupport.setSearchDelay(300)
        TestSupport.setHits(TestSupport.makeHits(2, "RH", "Fiche", "s"))
        findChild(screen, "searchField").text = "congés"
        mouseClick(findChild(screen, "sendButton"))
        // At once, while the first page is still on its way.
        compare(content.item.objectName, "resultsRegion")
        verify(RechercheController.isLoading)
        tryCompare(RechercheController, "isLoading", false)
        TestSupport.setSearchDelay(0)

        // Built again (after the compact mode), it never shows the banner.
        const again = createTemporaryObject(fullSizeComponent, testCase)
        compare(findChild(again, "bodyContent").item.objectName, "resultsRegion")
    }

    function test_3_minimizeButtonToggles() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        toggleSpy.clear()
        toggleSpy.target = screen
        mouseClick(findChild(screen, "minimizeButton"))
        compare(toggleSpy.count, 1)
    }

    function test_4_compactViewTogglesOncePerClickOrDoubleClick() {
        const view = createTemporaryObject(minSizeComponent, testCase)
        toggleSpy.clear()
        toggleSpy.target = view
        mouseClick(view)
        compare(toggleSpy.count, 0) // waits for a possible second click
        tryCompare(toggleSpy, "count", 1)

        toggleSpy.clear()
        mouseDoubleClickSequence(view)
        wait(AppShell.doubleClickInterval + 100)
        compare(toggleSpy.count, 1)

        // Dragging the mascot moves the window and switches nothing.
        toggleSpy.clear()
        const far = AppShell.startDragDistance * 3
        mousePress(view, 10, 10)
        mouseMove(view, 10 + far, 10 + far)
        mouseRelease(view, 10 + far, 10 + far)
        wait(AppShell.doubleClickInterval + 100)
        compare(toggleSpy.count, 0)
    }

    Component {
        id: drawerComponent
        MenuDrawer {}
    }

    Component {
        id: bannerComponent
        ConsignesSection {
            width: 800
        }
    }

    function test_5_drawerAndBannerTexts() {
        const drawer = createTemporaryObject(drawerComponent, testCase)
        drawer.open()
        tryCompare(drawer, "opened", true)
        compare(drawer.width, 400)
        compare(findChild(drawer.contentItem, "versionLabel").text, "Version 1.0.0.0")
        drawer.close()

        const banner = createTemporaryObject(bannerComponent, testCase)
        compare(findChild(banner, "consignesText").text,
                "Les consignes et instructions relatives à une mesure d\u2019ordre réglementaire et/ou "
                + "informatique peuvent faire l\u2019objet d\u2019une publication différée selon les "
                + "domaines concernés. Privilégiez toujours la consultation des documents dans le "
                + "portail Socle relevant de votre activité!")
        compare(findChild(banner, "consignesText").font.pixelSize, 20)
    }

    // Presses and drags `item` from (x, y) by a few drag distances.
    function dragFrom(item, x, y) {
        const far = AppShell.startDragDistance * 3
        mousePress(item, x, y)
        mouseMove(item, x + far, y + far)
        mouseRelease(item, x + far, y + far)
    }

    function windowCallCount(call) {
        return TestSupport.windowCalls().filter(c => c === call).length
    }

    function test_6_titleBarMovesAndMaximizesTheWindow() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const close = findChild(screen, "closeButton")
        const bar = close.parent.parent
        TestSupport.clearRecords()

        // A free point of the bar, right of the name.
        dragFrom(bar, bar.width / 2, bar.height / 2)
        compare(TestSupport.windowCalls(), ["startSystemMove"])
        mouseDoubleClickSequence(bar, bar.width / 2, bar.height / 2)
        compare(windowCallCount("toggleMaximized"), 1)
        mouseDoubleClickSequence(bar, 200, 10) // the name itself is no control
        compare(windowCallCount("toggleMaximized"), 2)

        // The buttons keep their presses.
        TestSupport.clearRecords()
        dragFrom(close, close.width / 2, close.height / 2)
        mouseDoubleClickSequence(findChild(screen, "minimizeButton"))
        compare(windowCallCount("startSystemMove"), 0)
        compare(windowCallCount("toggleMaximized"), 0)
    }

    function test_7_theBodyMovesTheWindowButDoesNotMaximizeIt() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const body = findChild(screen, "bodyDragArea")
        TestSupport.clearRecords()
        // Above the search field, a free point of the body.
        dragFrom(body, body.width / 2, 6)
        compare(windowCallCount("startSystemMove"), 1)
        mouseDoubleClickSequence(body, body.width / 2, 6)
        compare(windowCallCount("toggleMaximized"), 0)
    }

    function focusName() {
        const item = testCase.Window.window.activeFocusItem
        return item ? item.objectName : "(none)"
    }

    // The names met by pressing `key` from the field until it comes back.
    function tabCycle(screen, key) {
        findChild(screen, "searchField").forceActiveFocus()
        const names = []
        for (let i = 0; i < 60; ++i) {
            keyClick(key)
            const name = focusName()
            if (name === "searchField")
                return names
            if (name !== "")
                names.push(name)
        }
        fail("the focus never came back to the field: " + names.join(", "))
    }

    function test_9_tabReachesEveryControlInOrder() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        tryCompare(findChild(screen, "searchField"), "activeFocus", true)
        RechercheController.showFilterButton = true
        const forward = tabCycle(screen, Qt.Key_Tab)
        // Field, its send button, the row under it, then (after the
        // results) the title bar from left to right, and the field again.
        compare(forward.slice(0, 3), ["sendButton", "filterButton", "advancedSearchLink"])
        compare(forward.slice(-3), ["menuButton", "minimizeButton", "closeButton"])
        const backward = tabCycle(screen, Qt.Key_Backtab)
        compare(backward, forward.slice().reverse())
    }

    function test_10_enterAndSpaceActivateTheTitleBarButtons() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        toggleSpy.clear()
        toggleSpy.target = screen
        findChild(screen, "minimizeButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(toggleSpy.count, 1)
        keyClick(Qt.Key_Space)
        compare(toggleSpy.count, 2)

        TestSupport.clearRecords()
        findChild(screen, "closeButton").forceActiveFocus()
        keyClick(Qt.Key_Enter)
        compare(TestSupport.applicationExits(), [0])
        TestSupport.clearRecords()

        // The menu button opens the drawer, which takes the focus.
        findChild(screen, "menuButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        const close = findChild(screen, "drawerCloseButton")
        tryCompare(close, "activeFocus", true)
        keyClick(Qt.Key_Return)
        tryCompare(close, "visible", false)
    }

    function test_11_escapeStepsBack() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const field = findChild(screen, "searchField")
        tryCompare(field, "activeFocus", true)
        toggleSpy.clear()
        toggleSpy.target = screen
        field.text = "congés payés"

        // 1. The topmost popup: the field's menu over the open drawer.
        findChild(screen, "menuButton").clicked()
        const drawerClose = findChild(screen, "drawerCloseButton")
        tryCompare(drawerClose, "activeFocus", true)
        const menu = findChild(screen, "fieldContextMenu")
        menu.popup()
        tryCompare(menu, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        verify(drawerClose.visible)
        // 2. The drawer.
        keyClick(Qt.Key_Escape)
        tryCompare(drawerClose, "visible", false)
        compare(toggleSpy.count, 0)
        // 3. The field's selection.
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Escape)
        compare(field.selectedText, "")
        compare(field.text, "congés payés")
        compare(toggleSpy.count, 0)
        // 4. The window shrinks to the mascot, from the field only.
        keyClick(Qt.Key_Escape)
        compare(toggleSpy.count, 1)
        // From any other control, one step back is the field.
        findChild(screen, "advancedSearchLink").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(toggleSpy.count, 1)
        verify(field.activeFocus)
        compare(field.selectedText, "")
        keyClick(Qt.Key_Escape)
        compare(toggleSpy.count, 2)
    }

    function test_12_ctrlLAndF6PutTheFocusInTheField() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const field = findChild(screen, "searchField")
        field.text = "mutation"
        for (const keys of [[Qt.Key_L, Qt.ControlModifier], [Qt.Key_F6, Qt.NoModifier]]) {
            findChild(screen, "closeButton").forceActiveFocus()
            keyClick(keys[0], keys[1])
            verify(field.activeFocus)
            compare(field.selectedText, "mutation")
        }
        // Also from inside the open drawer, which then closes.
        findChild(screen, "menuButton").clicked()
        tryCompare(findChild(screen, "drawerCloseButton"), "activeFocus", true)
        keyClick(Qt.Key_F6)
        tryVerify(() => field.activeFocus)
        tryCompare(findChild(screen, "drawerCloseButton"), "visible", false)
    }

    function test_13_theMascotTakesTheFocusAndEnterRestores() {
        const view = createTemporaryObject(minSizeComponent, testCase)
        tryCompare(view, "activeFocus", true)
        toggleSpy.clear()
        toggleSpy.target = view
        keyClick(Qt.Key_Return)
        compare(toggleSpy.count, 1)
        keyClick(Qt.Key_Space)
        compare(toggleSpy.count, 2)
        keyClick(Qt.Key_Enter)
        compare(toggleSpy.count, 3)
        // The focus mark shows once the keyboard is in use.
        const mark = findChild(view, "mascotFocusMark")
        keyClick(Qt.Key_Tab)
        verify(mark.visible)
        verify(view.activeFocus)
    }

    function test_1b_freeSpaceUnderTheBannerMovesTheWindow() {
        verify(RechercheController.isFirstSearch)
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const free = findChild(screen, "bannerDragArea")
        verify(free.height > 300)
        TestSupport.clearRecords()
        // Below the banner, inside its scrolling region.
        dragFrom(free, free.width / 2, free.height - 20)
        compare(windowCallCount("startSystemMove"), 1)
        mouseDoubleClickSequence(free, free.width / 2, free.height - 20)
        compare(windowCallCount("toggleMaximized"), 0)
    }

    // The tooltip object among a control's children.
    function toolTipOf(control) {
        for (let i = 0; i < control.data.length; ++i) {
            if (control.data[i] instanceof ToolTip)
                return control.data[i]
        }
        fail("no tooltip on " + control.objectName)
    }

    function sceneRect(item) {
        const p = item.mapToItem(null, 0, 0)
        return Qt.rect(p.x, p.y, item.width, item.height)
    }

    function overlaps(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    function test_14_toolTipsCoverNoControl() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const names = ["menuButton", "minimizeButton", "closeButton", "sendButton", "searchField",
                       "advancedSearchLink"]
        const controls = names.map(name => findChild(screen, name))
        const barBottom = sceneRect(findChild(screen, "closeButton")).y + findChild(screen, "closeButton").height
        for (const name of ["menuButton", "minimizeButton", "closeButton", "sendButton"]) {
            const tip = toolTipOf(findChild(screen, name))
            verify(tip.text.length > 0)
            tip.visible = true
            tryCompare(tip, "opened", true)
            const rect = sceneRect(tip.contentItem.parent)
            // Inside the window.
            verify(rect.x >= 0 && rect.x + rect.width <= screen.width, name)
            verify(rect.y >= 0 && rect.y + rect.height <= screen.height, name)
            for (let i = 0; i < controls.length; ++i) {
                if (names[i] === "searchField" && name === "sendButton")
                    continue // the send button's own field
                verify(!overlaps(rect, sceneRect(controls[i])), name + " covers " + names[i])
            }
            // The send button's tooltip stays off the title bar.
            if (name === "sendButton")
                verify(rect.y >= barBottom)
            tip.visible = false
            tryCompare(tip, "visible", false)
        }
    }

    Component {
        id: raisedOnFrame
        Rectangle {
            width: 300
            height: 120
            color: Theme.frame
            property alias button: raised
            RaisedButton {
                id: raised
                anchors.centerIn: parent
                text: "Télécharger la mise à jour"
            }
        }
    }

    function test_15_raisedButtonShowsTheAccentAsTheBarDoes() {
        const frame = createTemporaryObject(raisedOnFrame, testCase)
        const fill = frame.button.background.color
        // Opaque, so that its shadow cannot show through and dull it: the
        // accent at 50 % over the screen's frame, as the title bar shows it.
        compare(fill.a, 1)
        fuzzyCompare(fill.r * 255, 153, 1)
        fuzzyCompare(fill.g * 255, 188, 1)
        fuzzyCompare(fill.b * 255, 247, 1)
        verify(frame.button.Material.elevation > 0) // still a raised button
    }

    Component {
        id: modeSwitchComponent
        ModeSwitch {
            width: 1000
            height: 700
        }
    }

    function test_16_theFieldCanBeFocusedWhileTheScreenIsStillBeingBuilt() {
        verify(!ParametreController.isMinimized)
        const modes = createTemporaryObject(modeSwitchComponent, testCase)
        // Built in the background: its plain frame shows meanwhile.
        const view = findChild(modes, "modeView")
        verify(findChild(modes, "buildingFrame").visible || view.status === Loader.Ready)
        modes.focusSearchField(true)
        tryCompare(view, "status", Loader.Ready)
        const field = findChild(view.item, "searchField")
        field.text = "mutation"
        modes.focusSearchField(true)
        tryVerify(() => field.activeFocus)
        compare(field.selectedText, "mutation")
        verify(!findChild(modes, "buildingFrame").visible)
    }

    function test_17_tabStaysInTheOpenDrawer() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        findChild(screen, "menuButton").clicked()
        const close = findChild(screen, "drawerCloseButton")
        tryCompare(close, "activeFocus", true)
        QueryHistory.add("congés") // the entry is enabled, so reachable
        const seen = []
        for (let i = 0; i < 6; ++i) {
            keyClick(Qt.Key_Tab)
            seen.push(focusName())
        }
        verify(seen.indexOf("clearHistoryEntry") >= 0, seen.join(", "))
        verify(seen.indexOf("searchField") < 0, seen.join(", "))
        // Enter on the entry clears the history.
        findChild(screen, "clearHistoryEntry").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(QueryHistory.count, 0)
        keyClick(Qt.Key_Escape)
        tryCompare(close, "visible", false)
    }

    // Behind the open drawer, assistive technology finds nothing of the
    // screen; closed, the screen is there again.
    function test_17b_theScreenUnderTheDrawerLeavesTheAccessibilityTree() {
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        const region = findChild(screen, "screenRegion")
        verify(region)
        compare(region.covered, false)
        verify(region.accessibleChildren().length > 0)
        findChild(screen, "menuButton").clicked()
        tryCompare(region, "covered", true)
        compare(region.accessibleChildren().length, 0)
        keyClick(Qt.Key_Escape)
        tryCompare(region, "covered", false)
        verify(region.accessibleChildren().length > 0)

        // Opened with the mouse and closed, the keyboard is in the field.
        mouseClick(findChild(screen, "menuButton"))
        tryCompare(region, "covered", true)
        keyClick(Qt.Key_Escape)
        tryCompare(region, "covered", false)
        tryCompare(findChild(screen, "searchField"), "activeFocus", true)
    }

    Component {
        id: updateScreenComponent
        UpdateScreen {
            width: 1000
            height: 700
            // As the root view wires it.
            onMoveRequested: pressPosition => AppShell.startWindowMove(pressPosition)
            onMaximizeRequested: AppShell.toggleMaximized()
        }
    }

    function test_18_theUpdateScreensBarMovesTheWindowToo() {
        const screen = createTemporaryObject(updateScreenComponent, testCase)
        const close = findChild(screen, "closeButton")
        const bar = close.parent.parent
        TestSupport.clearRecords()
        dragFrom(bar, bar.width / 2, bar.height / 2)
        compare(windowCallCount("startSystemMove"), 1)
        mouseDoubleClickSequence(bar, bar.width / 2, bar.height / 2)
        compare(windowCallCount("toggleMaximized"), 1)
    }
}
