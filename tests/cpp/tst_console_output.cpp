#include "core/console_output.h"

#include <QTest>
#include <cstdio>
#include <fcntl.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
// A real pipe, as when the output is piped into another program; the read
// end is a descriptor, the write end a stream.
struct Pipe
{
    int readEnd = -1;
    std::FILE *writeEnd = nullptr;

    Pipe()
    {
        int ends[2] = {-1, -1};
#ifdef Q_OS_WIN
        if (_pipe(ends, 1 << 16, _O_BINARY) != 0)
            return;
#else
        if (::pipe(ends) != 0)
            return;
#endif
        readEnd = ends[0];
        writeEnd = fdopen(ends[1], "wb");
    }
    ~Pipe()
    {
        if (writeEnd != nullptr)
            std::fclose(writeEnd);
        if (readEnd >= 0)
            close(readEnd);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    // Everything written, once the write end is closed.
    QByteArray drain()
    {
        std::fclose(writeEnd);
        writeEnd = nullptr;
        QByteArray bytes;
        char buffer[4096];
        for (;;) {
            const auto count = read(readEnd, buffer, sizeof buffer);
            if (count <= 0)
                break;
            bytes.append(buffer, qsizetype(count));
        }
        return bytes;
    }
};
} // namespace

class TestConsoleOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // To a file or a pipe the text goes as UTF-8 bytes, whatever the code
    // page of the machine: JSON stays JSON and a log reads the same anywhere.
    void writesUtf8WhenRedirected_data()
    {
        QTest::addColumn<bool>("toPipe");
        QTest::addColumn<bool>("alreadyUtf8"); // the JSON path
        QTest::addColumn<QString>("text");

        const QString french = QStringLiteral("Le fichier « .env » est introuvable : créez-le "
                                              "où l’on vous l’a indiqué (congés, Noël).\n");
        const QString json = QStringLiteral("{\n  \"titre\": \"Congés d’été — 18 résultats\"\n}\n");
        const QString beyond = QStringLiteral("ŒŸ € ✓ 𝄞\n"); // outside every OEM code page
        QTest::newRow("text to a pipe") << true << false << french;
        QTest::newRow("text to a file") << false << false << french;
        QTest::newRow("JSON to a pipe") << true << true << json;
        QTest::newRow("JSON to a file") << false << true << json;
        QTest::newRow("characters no code page has, to a pipe") << true << false << beyond;
    }

    void writesUtf8WhenRedirected()
    {
        QFETCH(bool, toPipe);
        QFETCH(bool, alreadyUtf8);
        QFETCH(QString, text);

        const auto write = [&](std::FILE *stream) {
            QVERIFY(!orvet::isWindowsConsole(stream));
            if (alreadyUtf8)
                orvet::writeConsoleUtf8(stream, text.toUtf8());
            else
                orvet::writeConsole(stream, text);
        };
        QByteArray written;
        if (toPipe) {
            Pipe pipe;
            QVERIFY(pipe.writeEnd != nullptr);
            write(pipe.writeEnd);
            written = pipe.drain();
        } else {
            std::FILE *file = std::tmpfile();
            QVERIFY(file != nullptr);
            write(file);
            std::rewind(file);
            char buffer[4096];
            const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
            written = QByteArray(buffer, qsizetype(count));
            std::fclose(file);
        }
        QCOMPARE(written, text.toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestConsoleOutput)
#include "tst_console_output.moc"
