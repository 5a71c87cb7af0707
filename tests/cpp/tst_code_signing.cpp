// The installer signature check, for real: Authenticode signatures made by
// osslsigncode with a throwaway PKI, verified with OpenSSL.
#include "signing_fixtures.h"
#include "update/code_signing.h"
#include "update/code_signing_common.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvet;

// verify() returns nullopt for an accepted file and otherwise the reason for refusing it. The
// tests compare the exact reason, so a file refused for the wrong cause still fails. The last
// tests leave files aside and check how an expected publisher name is parsed and compared with a
// certificate's subject.
class TestCodeSigning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // May have to generate the fixtures first, which can take a while. When this check fails, Qt
    // Test runs none of the test functions, so missing files do not show up as a series of wrong
    // refusals.
    void initTestCase() { QVERIFY(ensureSigningFixtures()); }

    void verify_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal"); // empty: accepted

        QTest::newRow("signed by the publisher") << "signed.exe"
                                                 << "";
        QTest::newRow("unsigned") << "unsigned.exe" << signing::reason::unsigned_;
        QTest::newRow("tampered") << "tampered.exe" << signing::reason::tampered;
        QTest::newRow("data appended after the signature")
            << "appended.exe" << signing::reason::appended;
        QTest::newRow("truncated") << "truncated.exe" << signing::reason::truncated;
        // It is the signer that has to match: having the publisher's certificate somewhere in the
        // file is not enough.
        QTest::newRow("another publisher carrying our certificate")
            << "other.exe" << signing::reason::otherPublisher;
        // The name alone proves nothing. This row and "our name under another root" must both fail
        // on the chain of trust.
        QTest::newRow("self-signed with our name")
            << "selfsigned.exe" << signing::reason::untrusted;
        QTest::newRow("expired without a timestamp") << "expired.exe" << signing::reason::expired;
        QTest::newRow("our name under another root")
            << "untrusted.exe" << signing::reason::untrusted;
        // A file that can be read but is not a program has its own reason, distinct from the one
        // for a file that cannot be opened.
        QTest::newRow("a certificate, not a program") << "ca.pem" << signing::reason::notPe;
        QTest::newRow("missing file") << "absent.exe" << signing::reason::unreadable;
    }

    void verify()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        const PlatformCodeSigningVerifier verifier(publisherIdentity(),
                                                   signingFixture(QStringLiteral("ca.pem")));
        const std::optional<QString> result = verifier.verify(signingFixture(file));
        // An empty text in the data column stands for nullopt, the accepted case.
        if (refusal.isEmpty())
            QCOMPARE(result, std::nullopt);
        else
            QCOMPARE(result, std::optional<QString>(refusal));
    }

    // Each row checks the same signed.exe, which verify() accepts with the right settings, so a
    // refusal here can only come from the identity or the trust file.
    void otherIdentityOrTrustIsRefused_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("another expected publisher") << "CN=Other Publisher"
                                                    << "ca.pem" << signing::reason::otherPublisher;
        // The certificate lacks the extra attribute: an expected name must match in full, not just
        // in the parts they share.
        QTest::newRow("more attributes expected") << publisherIdentity() + ", O=Orvet"
                                                  << "ca.pem" << signing::reason::otherPublisher;
        QTest::newRow("another trusted root")
            << publisherIdentity() << "otherca.pem" << signing::reason::untrusted;
        // Without an equals sign the text is no attribute list, so the reason is the bad setting
        // and not a different publisher.
        QTest::newRow("unreadable identity") << "Orvet Test Publisher"
                                             << "ca.pem" << signing::reason::badIdentity;
    }

    void otherIdentityOrTrustIsRefused()
    {
        QFETCH(QString, identity);
        QFETCH(QString, caFile);
        QFETCH(QString, refusal);
        const PlatformCodeSigningVerifier verifier(identity, signingFixture(caFile));
        QCOMPARE(verifier.verify(signingFixture(QStringLiteral("signed.exe"))),
                 std::optional<QString>(refusal));
    }

    void missingTrustFileIsRefused()
    {
        const PlatformCodeSigningVerifier verifier(publisherIdentity(),
                                                   signingFixture(QStringLiteral("none.pem")));
        const std::optional<QString> result =
            verifier.verify(signingFixture(QStringLiteral("signed.exe")));
        // Checked first because the next line dereferences the result.
        QVERIFY(result);
        QVERIFY2(result->contains(QStringLiteral("autorités de confiance")), qPrintable(*result));
    }

    // The signature over a copy of the file holds: nothing depends on its name.
    void copiedFileStillVerifies()
    {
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
        // Spaces around names and values go, and the attributes keep the order in which they were
        // written.
        QTest::newRow("several, spaces trimmed")
            << " CN = Orvet , O=Organisation,C=FR"
            << QStringList{"2.5.4.3=Orvet", "2.5.4.10=Organisation", "2.5.4.6=FR"};
        // The text holds a single backslash. The comma after it belongs to the value and does not
        // start a new attribute, and the space after the comma is kept.
        QTest::newRow("escaped comma")
            << "O=Orvet\\, Paris" << QStringList{"2.5.4.10=Orvet, Paris"};
        QTest::newRow("numeric OID") << "2.5.4.3=Orvet" << QStringList{"2.5.4.3=Orvet"};
        QTest::newRow("lower-case name") << "cn=Orvet" << QStringList{"2.5.4.3=Orvet"};
        QTest::newRow("no equals sign") << "Orvet" << QStringList{};
        QTest::newRow("unknown name") << "XYZ=Orvet" << QStringList{};
        // An attribute with nothing to compare makes the whole identity unreadable.
        QTest::newRow("empty value") << "CN=" << QStringList{};
    }

    void identities()
    {
        QFETCH(QString, identity);
        QFETCH(QStringList, attributes);
        const auto parsed = signing::parseIdentity(identity.toStdString());
        if (attributes.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QStringList actual;
        // Joins each pair back into the oid=value form of the data rows. The comparison below
        // depends on order, unlike sameSubject().
        for (const auto &[oid, value] : *parsed)
            actual << QString::fromStdString(oid + "=" + value);
        QCOMPARE(actual, attributes);
    }

    void subjectsCompareWhateverTheOrder()
    {
        using A = std::vector<signing::NameAttribute>;
        const A expected{{"2.5.4.3", "Orvet"}, {"2.5.4.10", "Org"}};
        QVERIFY(signing::sameSubject(expected, A{{"2.5.4.10", "Org"}, {"2.5.4.3", "Orvet"}}));
        // A missing attribute is a mismatch, and so is a differing value in the next check.
        QVERIFY(!signing::sameSubject(expected, A{{"2.5.4.3", "Orvet"}}));
        QVERIFY(!signing::sameSubject(expected, A{{"2.5.4.3", "Orvet"}, {"2.5.4.10", "Other"}}));
        // Two empty lists are equal but do not match, so an empty expected name cannot accept an
        // empty subject.
        QVERIFY(!signing::sameSubject(A{}, A{}));
    }
};

QTEST_GUILESS_MAIN(TestCodeSigning)
#include "tst_code_signing.moc"
