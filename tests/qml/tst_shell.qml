import QtQuick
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
        // A check that fails (a manifest that is not JSON) leads to the
        // search screen, as when no other version is published.
        TestSupport.setManifest(200, "pas du JSON")
        UpdateController.startCheckForUpdate()
        tryCompare(UpdateController, "isChecking", false)
        verify(!UpdateController.updateAvailable)
        tryVerify(() => findChild(root, "searchField") !== null)
        verify(findChild(root, "bannerRegion") !== null)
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
}
