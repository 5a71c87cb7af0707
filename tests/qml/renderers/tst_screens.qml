import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// The program's screens, each in a state worth seeing, saved as pictures in
// the working folder as <screen>-<scene graph>.png. tst_renderers runs this
// file once on the software scene graph and once on OpenGL and compares the
// pictures. Here, on whichever scene graph draws it, every open pop-up must
// be opaque: where only its card lies, its card's colour shows, not what is
// beneath.
TestCase {
    id: testCase
    name: "Screens"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    readonly property string sceneGraph: GraphicsInfo.api === GraphicsInfo.Software ? "software"
                                       : GraphicsInfo.api === GraphicsInfo.OpenGL ? "opengl"
                                       : "other"

    Component {
        id: fullSizeComponent
        FullSizeApp {
            width: 1000
            height: 700
        }
    }

    Component {
        id: updateComponent
        UpdateScreen {
            width: 1000
            height: 700
        }
    }

    Component {
        id: compactUpdateComponent
        UpdateScreen {
            width: 120
            height: 120
        }
    }

    Component {
        id: mascotComponent
        MinSizeApp {
            width: 120
            height: 120
        }
    }

    Component {
        id: messageComponent
        MessageWindow {
            heading: "Orvet"
            message: "Le fichier de configuration est introuvable : /home/agent/.config/orvet/.env\n"
                     + "Copiez-le depuis le dossier d’installation puis relancez Orvet."
        }
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function initTestCase() {
        // Guides without logos: nothing is fetched while the pictures are taken.
        TestSupport.setReferential(JSON.stringify({
            "CONG": {"lib": "Cong&eacute;s &amp; absences", "logo": "", "color": "#1E88E5"},
            "PAIE": {"lib": "Paie", "logo": "", "color": "#43A047"}
        }))
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null, 5000)
    }

    // The picture of `item` (at the window's top left) once it no longer
    // changes over a few turns of the polling: every animation has ended.
    function settledImage(item) {
        let image = grabImage(item)
        let unchanged = 0
        tryVerify(() => {
            const next = grabImage(item)
            unchanged = next.equals(image) ? unchanged + 1 : 0
            image = next
            return unchanged >= 4
        }, 10000, "the picture settles")
        return image
    }

    function shoot(item, screen) {
        const image = settledImage(item)
        image.save(screen + "-" + sceneGraph + ".png")
        return image
    }

    // Where `card` is and its colour, read at once (it may go before they
    // are used).
    function cardOf(item) {
        const at = item.mapToItem(null, 0, 0)
        const c = item.color
        return {x: at.x, y: at.y, width: item.width, height: item.height, radius: item.radius,
                color: Qt.rgba(c.r, c.g, c.b, c.a)}
    }

    // Every pixel of each band (x, y, width, height, in the card's own
    // coordinates) has the card's colour.
    function expectOpaque(image, card, bands, what) {
        const want = card.color
        for (const band of bands) {
            let worst = 0
            let at = ""
            for (let y = Math.round(band[1]); y < band[1] + band[3]; ++y) {
                for (let x = Math.round(band[0]); x < band[0] + band[2]; ++x) {
                    const got = image.pixel(Math.round(card.x + x), Math.round(card.y + y))
                    const off = 255 * Math.max(Math.abs(got.r - want.r), Math.abs(got.g - want.g),
                                               Math.abs(got.b - want.b))
                    if (off > worst) {
                        worst = off
                        at = x + "," + y + ": " + got
                    }
                }
            }
            verify(worst <= 4, what + ": " + want + " wanted, " + at)
        }
    }

    // A menu's card: the strips of its top and bottom padding.
    function expectMenuOpaque(image, menu, what) {
        const card = cardOf(menu.background)
        const inset = card.radius + 1
        expectOpaque(image, card, [[inset, 2, card.width - 2 * inset, menu.topPadding - 4],
                                   [inset, card.height - menu.bottomPadding + 2,
                                    card.width - 2 * inset, menu.bottomPadding - 4]], what)
    }

    // The full-size screen over two groups of hits, the first one's text open.
    function resultsScreen() {
        ExpansionController.setSelectedKey(undefined)
        ExpansionController.filtersVisible = true
        ExpansionController.setExpandedHighlight("c-0", true)
        const hits = TestSupport.makeHits(3, "CONG", "Fiche", "c")
            .concat(TestSupport.makeHits(4, "PAIE", "Note", "p"))
        hits[0].obj_cont_t = "Le salarié a droit à des congés payés chaque année, "
                             .repeat(4) + "pris entre le 1er mai et le 31 octobre."
        TestSupport.setHits(hits)
        const screen = createTemporaryObject(fullSizeComponent, testCase)
        // The pointer off the buttons, over the count line.
        mouseMove(screen, 600, 200)
        const field = child(screen, "searchField")
        field.text = "congés"
        mouseClick(child(screen, "sendButton"))
        tryCompare(RechercheController, "isLoading", false)
        tryVerify(() => entryText(screen) !== null, 5000, "the open entry")
        return screen
    }

    // The open text of the first hit, once its row is built.
    function entryText(screen) {
        const list = child(screen, "resultsList")
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.hitId === "c-0")
                return row.textBlock
        }
        return null
    }

    // The pointer on the title bar's menu button, its tooltip shown: the
    // button's hover shows where the button is. The send button keeps the
    // keyboard, so no cursor blinks.
    function test_1_results() {
        const screen = resultsScreen()
        const button = child(screen, "menuButton")
        // Once laid out where the pointer goes.
        tryVerify(() => {
            mouseMove(button)
            return button.hovered
        })
        let tip = null
        for (let i = 0; i < button.resources.length; ++i) {
            if (button.resources[i].control === button)
                tip = button.resources[i]
        }
        verify(tip, "the button's tooltip")
        tryCompare(tip, "opened", true, 5000)
        shoot(testCase, "results")
    }

    function test_2_entryMenu() {
        const screen = resultsScreen()
        const text = entryText(screen).textArea
        text.forceActiveFocus()
        keyClick(Qt.Key_Menu)
        const menu = entryText(screen).contextMenu
        tryCompare(menu, "opened", true)
        compare(menu.currentIndex, 0)
        expectMenuOpaque(shoot(testCase, "entry-menu"), menu, "the entry's menu")
    }

    function test_3_fieldMenu() {
        const screen = resultsScreen()
        const field = child(screen, "searchField")
        field.forceActiveFocus()
        field.select(0, 4)
        keyClick(Qt.Key_Menu)
        const menu = child(screen, "fieldContextMenu")
        tryCompare(menu, "opened", true)
        expectMenuOpaque(shoot(testCase, "field-menu"), menu, "the field's menu")
    }

    function test_4_fullText() {
        const screen = resultsScreen()
        const text = entryText(screen).textArea
        text.forceActiveFocus()
        // "Voir texte complet", current at once, runs on Enter.
        keyClick(Qt.Key_Menu)
        tryCompare(entryText(screen).contextMenu, "opened", true)
        keyClick(Qt.Key_Return)
        let view = child(screen, "resultsList")
        while (view && view.fullTextDialog === undefined)
            view = view.parent
        tryVerify(() => view.fullTextDialog !== null && view.fullTextDialog.opened)
        const dialog = view.fullTextDialog
        keySequence("Ctrl+F")
        tryVerify(() => dialog.findBarOpen)
        for (const c of "cong")
            keyClick(c)
        keyClick(Qt.Key_Return)
        // Back in the read-only text, whose cursor does not blink.
        child(dialog.contentItem, "dialogText").forceActiveFocus()
        const image = shoot(testCase, "full-text")
        const card = cardOf(dialog.background)
        // It lives in the window's overlay, past the screen: closed, it goes.
        dialog.close()
        tryCompare(view, "fullTextDialog", null)
        expectOpaque(image, card, [[3, card.radius + 1, 10, card.height - 2 * card.radius - 2]],
                     "the full-text dialog")
    }

    function test_5_drawer() {
        const screen = resultsScreen()
        const button = child(screen, "menuButton")
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        const drawer = child(screen, "menuDrawer")
        tryCompare(drawer, "opened", true)
        const image = shoot(testCase, "drawer")
        const card = cardOf(drawer.background)
        expectOpaque(image, card, [[card.width - 12, 228, 8, card.height - 228 - 4]], "the drawer")
    }

    // The pointer on the raised button.
    function test_6_update() {
        TestSupport.setManifest(200, '{"version": "2.0.0"}')
        UpdateController.startCheckForUpdate()
        tryCompare(UpdateController, "isChecking", false)
        const screen = createTemporaryObject(updateComponent, testCase)
        const button = child(screen, "downloadButton")
        // Once laid out where the pointer goes.
        tryVerify(() => {
            mouseMove(button)
            return button.hovered
        })
        shoot(testCase, "update")
    }

    function test_7_mascot() {
        const mascot = createTemporaryObject(mascotComponent, testCase)
        shoot(mascot, "mascot")
    }

    function test_8_messageWindow() {
        const window = createTemporaryObject(messageComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.width > 0)
        waitForRendering(window.contentItem)
        shoot(window.contentItem, "message")
    }

    // The update screen in the compact square, while the installer is on
    // its way.
    function test_9_updateCompact() {
        TestSupport.setManifest(200, '{"version": "2.0.0", "url": "' + TestSupport.portalRoot()
                                + '/downloads/update_installer.exe"}')
        UpdateController.startCheckForUpdate()
        tryCompare(UpdateController, "isChecking", false)
        TestSupport.setInstallerDelay(20000)
        UpdateController.startDownloadAndInstall()
        tryCompare(UpdateController, "isDownloading", true)
        const screen = createTemporaryObject(compactUpdateComponent, testCase)
        verify(child(screen, "compactUpdate").visible)
        shoot(screen, "update-compact")
        UpdateController.cancelDownload()
        tryCompare(UpdateController, "isDownloading", false)
        TestSupport.setInstallerDelay(0)
    }
}
