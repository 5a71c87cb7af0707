// The update manifest as read from its text: the version on offer, the
// installer's address, and the manifests that cannot be used.
#include "update/update_manifest.h"

#include <QTest>
#include <optional>

using namespace orvet;

// Qt Test runs parse once for each row of parse_data, pairing the two by name, so renaming one
// means renaming the other. The rows hold both the manifests that must be read and those that must
// be refused, and fromJson checks the entry point that takes bytes.
class TestUpdateManifest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Values are streamed in the order of the columns, five to a row. Qt Test converts a plain
    // literal to QString, but an optional column takes no such conversion, which is why its values
    // are wrapped explicitly.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<QString>("error"); // empty: readable
        // Compared only when parsing throws: the version already read before the failure, or
        // nothing. Readable rows therefore carry none.
        QTest::addColumn<std::optional<QString>>("versionRead");

        const std::optional<QString> url(QStringLiteral("https://maj.example.org/setup.exe"));
        const std::optional<QString> none;
        // Shared by the four rows without a usable version. The text is compared character for
        // character, so a new wording or punctuation in the parser has to be copied here.
        const QString noVersion =
            QStringLiteral("le manifeste n’indique pas de « version » en texte");

        QTest::newRow("version and url")
            << R"({"version": "1.1.0", "url": "https://maj.example.org/setup.exe"})"
            << "1.1.0" << url << "" << none;
        QTest::newRow("url before version")
            << R"({"url": "https://maj.example.org/setup.exe", "version": "1.1.0"})"
            << "1.1.0" << url << "" << none;
        QTest::newRow("no url") << R"({"version": "2.0.0"})"
                                << "2.0.0" << none << "" << none;
        QTest::newRow("null url") << R"({"version": "2.0.0", "url": null})"
                                  << "2.0.0" << none << "" << none;
        // An empty text is a value, while an absent or null url gives an empty optional. The two
        // compare as different, so this row fails if the parser folds one into the other.
        QTest::newRow("empty url kept as sent")
            << R"({"version": "2.0.0", "url": ""})"
            << "2.0.0" << std::optional<QString>(QStringLiteral("")) << "" << none;
        QTest::newRow("other members ignored")
            << R"({"notes": [1, 2], "version": "2.0.0", "size": 12, "url": null})"
            << "2.0.0" << none << "" << none;
        QTest::newRow("version kept exactly")
            << QStringLiteral(R"({"version": " 1.0.0+42 été"})") << QStringLiteral(" 1.0.0+42 été")
            << none << "" << none;
        QTest::newRow("escaped characters")
            << R"({"version": "2.0\u00e9", "url": "https:\/\/maj.example.org\/a b.exe"})"
            << QStringLiteral("2.0é")
            << std::optional<QString>(QStringLiteral("https://maj.example.org/a b.exe")) << ""
            << none;

        QTest::newRow("no version") << R"({"url": "https://maj.example.org/setup.exe"})"
                                    << "" << none << noVersion << none;
        QTest::newRow("numeric version") << R"({"version": 2})"
                                         << "" << none << noVersion << none;
        QTest::newRow("null version") << R"({"version": null})"
                                      << "" << none << noVersion << none;
        // A text nested below "version" does not count: the member itself must be a text.
        QTest::newRow("version in an object") << R"({"version": {"name": "2.0.0"}})"
                                              << "" << none << noVersion << none;
        // The version is valid, so the error still carries 2.0.0 although no manifest is returned.
        // The version column stays empty because parse does not compare it on failure.
        QTest::newRow("url of a wrong type, the version read first")
            << R"({"version": "2.0.0", "url": 5})"
            << "" << none << QStringLiteral("l’« url » du manifeste n’est ni un texte ni null")
            << std::optional<QString>(QStringLiteral("2.0.0"));
        QTest::newRow("url as a list")
            << R"({"version": "2.0.0", "url": ["https://maj.example.org/setup.exe"]})"
            << "" << none << QStringLiteral("l’« url » du manifeste n’est ni un texte ni null")
            << std::optional<QString>(QStringLiteral("2.0.0"));
        // Valid JSON whose top level is not an object has its own message, distinct from the one
        // for text that is not JSON.
        QTest::newRow("a JSON array")
            << R"(["2.0.0"])"
            << "" << none << QStringLiteral("le manifeste n’est pas un objet JSON") << none;
        QTest::newRow("a JSON text")
            << R"("2.0.0")"
            << "" << none << QStringLiteral("le manifeste n’est pas un objet JSON") << none;
        QTest::newRow("not JSON") << "<html>"
                                  << "" << none
                                  << QStringLiteral("le manifeste n’est pas du JSON valide")
                                  << none;
        QTest::newRow("empty") << ""
                               << "" << none
                               << QStringLiteral("le manifeste n’est pas du JSON valide") << none;
        QTest::newRow("cut short")
            << R"({"version": "2.0.0", )"
            << "" << none << QStringLiteral("le manifeste n’est pas du JSON valide") << none;
        // The object is complete before the x, so this row fails if the parser stops at the
        // closing brace instead of requiring the text to end there.
        QTest::newRow("trailing garbage")
            << R"({"version": "2.0.0"} x)"
            << "" << none << QStringLiteral("le manifeste n’est pas du JSON valide") << none;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(std::optional<QString>, url);
        QFETCH(QString, error);
        QFETCH(std::optional<QString>, versionRead);

        // Both outcomes are checked against the same row. For {"version": 2} the call throws, and
        // the catch compares the message with noVersion and versionRead with none. If a readable
        // row throws, its message is compared with the empty error column and the test fails
        // there.
        try {
            const UpdateManifest manifest = UpdateManifest::parse(text);
            QVERIFY2(error.isEmpty(), "a manifest that cannot be used was read");
            QCOMPARE(manifest.version(), version);
            QCOMPARE(manifest.url(), url);
        } catch (const UpdateManifest::Error &failure) {
            QCOMPARE(failure.text(), error);
            QCOMPARE(failure.versionRead(), versionRead);
        }
    }

    // The UTF-8 bytes read the same way as the decoded text.
    void fromJson()
    {
        const QByteArray json = R"({"version":"3.0.0","url":"https://maj.example.org/b.exe"})";
        QCOMPARE(UpdateManifest::fromJson(json),
                 UpdateManifest(QStringLiteral("3.0.0"),
                                QStringLiteral("https://maj.example.org/b.exe")));
        // The brackets are valid JSON but no object. Only the type of the exception is checked
        // here; the messages are covered by parse.
        QVERIFY_THROWS_EXCEPTION(UpdateManifest::Error, UpdateManifest::fromJson("[]"));
    }

    // 64 × 1024 = 65536, written out so that changing the constant fails here.
    void capIs64KiB() { QCOMPARE(UpdateManifest::maxBytes, 65536); }
};

// Needs no window system, as the tests only handle text. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUpdateManifest)
#include "tst_update_manifest.moc"
