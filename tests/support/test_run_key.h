#pragma once

#include <QSettings>
#include <QString>
#include <QUuid>

// Windows: a Run key of the test's own, under HKCU\Software\orvet-tests,
// where the autostart switch writes instead of the user's Run key while the
// test runs; removed with this object (and orvet-tests once it is empty).
class TestRunKey
{
public:
    TestRunKey() = default;
    TestRunKey(const TestRunKey &) = delete;
    TestRunKey &operator=(const TestRunKey &) = delete;

    ~TestRunKey()
    {
        QSettings tests(testsKey(), QSettings::NativeFormat);
        tests.remove(_name);
        tests.sync();
        if (tests.childGroups().isEmpty() && tests.childKeys().isEmpty())
            QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat)
                .remove(QStringLiteral("orvet-tests"));
    }

    [[nodiscard]] QString path() const { return testsKey() + u'\\' + _name; }

private:
    static QString testsKey() { return QStringLiteral("HKEY_CURRENT_USER\\Software\\orvet-tests"); }

    const QString _name = QStringLiteral("autostart-") + QUuid::createUuid().toString(QUuid::Id128);
};
