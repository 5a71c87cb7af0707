#pragma once

#include "support/under_wine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

// Why this platform cannot judge a signature case, or nothing when it can.
// `needsTrustedRoot`: the file passes the chain check only where the test's
// root is trusted; `chainDecides`: the chain check alone refuses it
// (self-signed, expired, another root).
inline const char *signatureCaseNotJudgedHere(bool needsTrustedRoot, bool chainDecides)
{
#ifdef Q_OS_WIN
    if (runningUnderWine())
        return chainDecides ? "wine checks no certificate chain: chain trust is judged on real "
                              "Windows only"
                            : nullptr;
    if (needsTrustedRoot || chainDecides)
        return "Windows trusts the system's roots only, and tests never add theirs to the "
               "user's store";
#endif
    Q_UNUSED(needsTrustedRoot);
    Q_UNUSED(chainDecides);
    return nullptr;
}

// The throwaway code-signing PKI and the signed test programs. CTest makes
// them once per run (test "signing_fixtures"); a test run on its own makes
// them when they are missing. Under wine the RSA set, elsewhere the ECDSA one.
inline QString signingFixtures()
{
    return runningUnderWine() ? QStringLiteral(ORVET_SIGNING_FIXTURES_DIR "/rsa")
                              : QStringLiteral(ORVET_SIGNING_FIXTURES_DIR);
}

inline QString signingFixture(const QString &name)
{
    return signingFixtures() + u'/' + name;
}

inline bool ensureSigningFixtures()
{
    if (QFile::exists(QStringLiteral(ORVET_SIGNING_FIXTURES_DIR "/rsa/publisher.txt")))
        return true;
    QProcess script;
    script.start(QStringLiteral(ORVET_SIGNING_SCRIPT),
                 {QStringLiteral(ORVET_SIGNING_FIXTURES_DIR)});
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        qWarning().noquote() << script.readAllStandardError();
        return false;
    }
    return true;
}

inline QString publisherIdentity()
{
    QFile file(signingFixture(QStringLiteral("publisher.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}
