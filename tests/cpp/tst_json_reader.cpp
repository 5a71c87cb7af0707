// The JSON reader against the one it replaced (kept in reference/): the same
// model, or the same message, for every fixture, every fuzz seed and
// thousands of generated answers, guide lists and manifests.
#include "reference/json_generator.h"
#include "reference/json_reference.h"

#include <QDir>
#include <QFile>
#include <QTest>

using orvet::reference::Outcome;

namespace {

const char *kindName(Outcome::Kind kind)
{
    switch (kind) {
    case Outcome::Read:
        return "read";
    case Outcome::ShapeFault:
        return "shape fault";
    case Outcome::SyntaxFault:
        return "syntax fault";
    }
    return "?";
}

QString describe(const Outcome &outcome)
{
    return QString::fromLatin1(kindName(outcome.kind)) + u' ' +
           QString::fromStdString(outcome.text).left(300);
}

// The three readers on the same bytes: "" when both sides agree on all, else
// what differs first.
QString difference(const QByteArray &input)
{
    using namespace orvet;
    const struct
    {
        const char *what;
        Outcome (*before)(QByteArrayView);
        Outcome (*now)(const QByteArray &);
    } readers[] = {
        {"answer", reference::readAnswer, current::readAnswer},
        {"guide list", reference::readGuides, current::readGuides},
        {"manifest", reference::readManifest, current::readManifest},
    };
    for (const auto &reader : readers) {
        const Outcome before = reader.before(input);
        const Outcome now = reader.now(input);
        // The one difference on purpose: the reader before took a NUL byte
        // for the end of the text and read no further, so that a valid
        // document followed by a NUL and anything at all was accepted. A NUL
        // is never valid outside a string (and inside one it must be
        // escaped): such a text is refused now.
        if (input.contains('\0') && before != now && now.kind == Outcome::SyntaxFault)
            continue;
        if (before != now)
            return QStringLiteral("as %1 of %2: before %3, now %4")
                .arg(QLatin1String(reader.what),
                     QString::fromLatin1(input.left(400).toPercentEncoding(" {}[]:,\"")),
                     describe(before), describe(now));
    }
    return {};
}

} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameOutcomeOnEveryFile_data()
    {
        QTest::addColumn<QString>("path");
        const QString root = QStringLiteral(ORVET_SOURCE_DIR);
        for (const QString &folder :
             {u"tests/cpp/data"_qs, u"fuzz/corpus/search_answer"_qs, u"fuzz/corpus/guide_list"_qs,
              u"fuzz/corpus/update_manifest"_qs, u"fuzz/corpus/json_reader"_qs}) {
            const QDir dir(root + u'/' + folder);
            const QStringList names = dir.entryList(QDir::Files, QDir::Name);
            QVERIFY2(!names.isEmpty(), qPrintable(folder));
            for (const QString &name : names)
                QTest::newRow(qPrintable(folder + u'/' + name)) << dir.filePath(name);
        }
    }

    void sameOutcomeOnEveryFile()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString differs = difference(bytes);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Each row is a run of one generator: its seed, and how many documents.
    void sameOutcomeOnGeneratedDocuments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("count");
        for (const char *kind : {"answer", "guides", "manifest"}) {
            for (quint64 seed : {1, 2, 3, 4})
                QTest::addRow("%s, seed %llu", kind, seed)
                    << QString::fromLatin1(kind) << seed << 1500;
        }
    }

    void sameOutcomeOnGeneratedDocuments()
    {
        QFETCH(QString, kind);
        QFETCH(quint64, seed);
        QFETCH(int, count);
        json_generator::Generator generate(seed);
        // Every kind of outcome must come up, or the generator tests little.
        int outcomes[3] = {};
        for (int i = 0; i < count; ++i) {
            const QByteArray document = kind == u"answer"_qs   ? generate.answer()
                                        : kind == u"guides"_qs ? generate.guides()
                                                               : generate.manifest();
            const QString differs = difference(document);
            QVERIFY2(differs.isEmpty(),
                     qPrintable(QStringLiteral("document %1 %2").arg(i).arg(differs)));
            const Outcome outcome = kind == u"answer"_qs   ? orvet::current::readAnswer(document)
                                    : kind == u"guides"_qs ? orvet::current::readGuides(document)
                                                           : orvet::current::readManifest(document);
            ++outcomes[outcome.kind];
        }
        QVERIFY2(outcomes[Outcome::Read] > 0 && outcomes[Outcome::ShapeFault] > 0 &&
                     outcomes[Outcome::SyntaxFault] > 0,
                 qPrintable(QStringLiteral("read %1, shape faults %2, syntax faults %3")
                                .arg(outcomes[0])
                                .arg(outcomes[1])
                                .arg(outcomes[2])));
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
