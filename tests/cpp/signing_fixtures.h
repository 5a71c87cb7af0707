#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

// The throwaway code-signing PKI and the signed test programs. CTest makes
// them once per run (test "signing_fixtures"); a test run on its own makes
// them when they are missing.
inline QString signingFixtures()
{
    return QStringLiteral(ORVET_SIGNING_FIXTURES_DIR);
}

inline QString signingFixture(const QString &name)
{
    return signingFixtures() + u'/' + name;
}

inline bool ensureSigningFixtures()
{
    if (QFile::exists(signingFixture(QStringLiteral("publisher.txt"))))
        return true;
    QProcess script;
    script.start(QStringLiteral(ORVET_SIGNING_SCRIPT), {signingFixtures()});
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
