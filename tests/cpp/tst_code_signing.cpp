// The installer signature check, for real: Authenticode signatures made by
// osslsigncode with a throwaway PKI, verified with OpenSSL.
#include "support/signing_fixtures.h"
#include "update/code_signing.h"
#include "update/code_signing_common.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvet;

// Each test builds a PlatformCodeSigningVerifier from an expected publisher and a file of trusted
// roots, then hands it a fixture. The verifier answers with an empty optional when it accepts the
// file and with the reason when it refuses, so the tests compare the exact reason and not just the
// fact of a refusal. The last two tests need no file: they exercise the parsing and comparison of
// names that the publisher check rests on.
class TestCodeSigning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this fails, QtTest runs none of the test functions, so missing fixtures show up as one
    // failure here.
    void initTestCase() { QVERIFY(ensureSigningFixtures()); }

    // The program's own checks (file kind, hash, what follows the signature,
    // the publisher) are made everywhere; the chain's trust is the
    // platform's: OpenSSL with the test's root here, Windows' roots there
    // (see signatureCaseNotJudgedHere).
    void verify_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // This column and the next do not affect the expected result. They only go to
        // signatureCaseNotJudgedHere, which decides whether the row can be judged on this
        // platform.
        QTest::addColumn<bool>("needsTrustedRoot");
        QTest::addColumn<bool>("chainDecides");

        QTest::newRow("signed by the publisher") << "signed.exe"
                                                 << "" << true << false;
        QTest::newRow("unsigned") << "unsigned.exe" << signing::reason::unsigned_ << false << false;
        QTest::newRow("tampered") << "tampered.exe" << signing::reason::tampered << false << false;
        QTest::newRow("data appended after the signature")
            << "appended.exe" << signing::reason::appended << false << false;
        QTest::newRow("truncated")
            << "truncated.exe" << signing::reason::truncated << false << false;
        // Carrying the expected certificate in the file is not enough: the publisher has to be the
        // one who signed. The row needs a trusted root because the refusal expected is about the
        // publisher, not the chain.
        QTest::newRow("another publisher carrying our certificate")
            << "other.exe" << signing::reason::otherPublisher << true << false;
        // The reverse of the row above: the name is right but no trusted root stands behind it, so
        // the chain decides. The same holds for the row with another root.
        QTest::newRow("self-signed with our name")
            << "selfsigned.exe" << signing::reason::untrusted << false << true;
        QTest::newRow("expired without a timestamp")
            << "expired.exe" << signing::reason::expired << false << true;
        QTest::newRow("our name under another root")
            << "untrusted.exe" << signing::reason::untrusted << false << true;
        // The root certificate of the fixtures serves here as an input that is readable but is not
        // a PE file.
        QTest::newRow("a certificate, not a program")
            << "ca.pem" << signing::reason::notPe << false << false;
        QTest::newRow("missing file")
            << "absent.exe" << signing::reason::unreadable << false << false;
    }

    void verify()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QFETCH(bool, needsTrustedRoot);
        QFETCH(bool, chainDecides);
        // A null pointer means the case can be judged here. Otherwise QSKIP leaves out the current
        // row only, and the other rows still run.
        if (const char *why = signatureCaseNotJudgedHere(needsTrustedRoot, chainDecides))
            QSKIP(why);
        const PlatformCodeSigningVerifier verifier(publisherIdentity(),
                                                   signingFixture(QStringLiteral("ca.pem")));
        const std::optional<QString> result = verifier.verify(signingFixture(file));
        if (refusal.isEmpty())
            QCOMPARE(result, std::nullopt);
        else
            QCOMPARE(result, std::optional<QString>(refusal));
    }

    // The file stays the same, signed.exe, which verify() expects to be accepted with the right
    // settings. Only the verifier's two arguments change, so each refusal comes from them.
    void otherIdentityOrTrustIsRefused_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("chainDecides"); // the trusted roots given by a file

        QTest::newRow("another expected publisher")
            << "CN=Other Publisher"
            << "ca.pem" << signing::reason::otherPublisher << false;
        // The expected identity asks for an organisation on top of the common name. A signer that
        // matches only part of what is expected is refused.
        QTest::newRow("more attributes expected")
            << publisherIdentity() + ", O=Orvet"
            << "ca.pem" << signing::reason::otherPublisher << false;
        QTest::newRow("another trusted root")
            << publisherIdentity() << "otherca.pem" << signing::reason::untrusted << true;
        // Without an equals sign the identity cannot be parsed, as identities_data() also shows.
        // The verifier then refuses the file instead of going on without a publisher to compare.
        QTest::newRow("unreadable identity") << "Orvet Test Publisher"
                                             << "ca.pem" << signing::reason::badIdentity << false;
    }

    void otherIdentityOrTrustIsRefused()
    {
        QFETCH(QString, identity);
        QFETCH(QString, caFile);
        QFETCH(QString, refusal);
        QFETCH(bool, chainDecides);
        // The first argument is fixed to true because signed.exe needs its root to be trusted in
        // every row.
        if (const char *why = signatureCaseNotJudgedHere(true, chainDecides))
            QSKIP(why);
        const PlatformCodeSigningVerifier verifier(identity, signingFixture(caFile));
        QCOMPARE(verifier.verify(signingFixture(QStringLiteral("signed.exe"))),
                 std::optional<QString>(refusal));
    }

    void missingTrustFileIsRefused()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows reads no file of trusted roots: its own store decides");
#endif
        const PlatformCodeSigningVerifier verifier(publisherIdentity(),
                                                   signingFixture(QStringLiteral("none.pem")));
        const std::optional<QString> result =
            verifier.verify(signingFixture(QStringLiteral("signed.exe")));
        // Comes first because the next line dereferences the result, which would be undefined on
        // an empty optional.
        QVERIFY(result);
        // Looks for a part of the message only, unlike the other tests, which compare the whole
        // reason.
        QVERIFY2(result->contains(QStringLiteral("autorités de confiance")), qPrintable(*result));
    }

    // The signature over a copy of the file holds: nothing depends on its name.
    void copiedFileStillVerifies()
    {
        if (const char *why = signatureCaseNotJudgedHere(true, false))
            QSKIP(why);
        // Removed with the copy inside it when the test ends.
        QTemporaryDir directory;
        const QString copy = directory.filePath(QStringLiteral("update_installer.exe"));
        QVERIFY(QFile::copy(signingFixture(QStringLiteral("signed.exe")), copy));
        const PlatformCodeSigningVerifier verifier(publisherIdentity(),
                                                   signingFixture(QStringLiteral("ca.pem")));
        QCOMPARE(verifier.verify(copy), std::nullopt);
    }

    void identities_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QStringList>("attributes"); // oid=value, in order; empty: unreadable

        QTest::newRow("common name") << "CN=Orvet" << QStringList{"2.5.4.3=Orvet"};
        // Spaces go around names and values alike, and the order of the text is kept: CN, O, then
        // C.
        QTest::newRow("several, spaces trimmed")
            << " CN = Orvet , O=Organisation,C=FR"
            << QStringList{"2.5.4.3=Orvet", "2.5.4.10=Organisation", "2.5.4.6=FR"};
        // The escaped comma belongs to the value, so the result is one attribute, "Orvet, Paris",
        // and not two.
        QTest::newRow("escaped comma")
            << "O=Orvet\\, Paris" << QStringList{"2.5.4.10=Orvet, Paris"};
        // The dotted form and the short name give the same attribute, so either can be used in the
        // expected identity.
        QTest::newRow("numeric OID") << "2.5.4.3=Orvet" << QStringList{"2.5.4.3=Orvet"};
        QTest::newRow("lower-case name") << "cn=Orvet" << QStringList{"2.5.4.3=Orvet"};
        QTest::newRow("no equals sign") << "Orvet" << QStringList{};
        // One unknown name makes the identity unreadable; it is not dropped in silence, which
        // would loosen the comparison.
        QTest::newRow("unknown name") << "XYZ=Orvet" << QStringList{};
        QTest::newRow("empty value") << "CN=" << QStringList{};
    }

    void identities()
    {
        QFETCH(QString, identity);
        QFETCH(QStringList, attributes);
        const auto parsed = signing::parseIdentity(identity.toStdString());
        // An empty list in the row stands for a refusal to parse. The return keeps the loop below
        // from dereferencing a result that has no value.
        if (attributes.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QStringList actual;
        for (const auto &[oid, value] : *parsed)
            actual << QString::fromStdString(oid + "=" + value);
        // The comparison of lists is sensitive to order, so it also checks that parsing keeps the
        // attributes as written.
        QCOMPARE(actual, attributes);
    }

    void subjectsCompareWhateverTheOrder()
    {
        using A = std::vector<signing::NameAttribute>;
        const A expected{{"2.5.4.3", "Orvet"}, {"2.5.4.10", "Org"}};
        QVERIFY(signing::sameSubject(expected, A{{"2.5.4.10", "Org"}, {"2.5.4.3", "Orvet"}}));
        // A subject with an attribute missing differs, even though the one it has matches.
        QVERIFY(!signing::sameSubject(expected, A{{"2.5.4.3", "Orvet"}}));
        // The same number of attributes and the same OIDs, but one value differs.
        QVERIFY(!signing::sameSubject(expected, A{{"2.5.4.3", "Orvet"}, {"2.5.4.10", "Other"}}));
        // Two empty lists do not count as equal, so a subject without attributes cannot match an
        // expected identity that is empty too.
        QVERIFY(!signing::sameSubject(A{}, A{}));
    }
};

QTEST_GUILESS_MAIN(TestCodeSigning)
#include "tst_code_signing.moc"
