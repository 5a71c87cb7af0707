#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace orvet {

// Puts plain text on the system clipboard (Qt Quick 6.4 has no clipboard of
// its own outside a text field).
class ClipboardWriter : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ClipboardWriter(QObject *parent = nullptr);

    Q_INVOKABLE void copy(const QString &text) const;
    // What the clipboard holds as plain text.
    Q_INVOKABLE [[nodiscard]] QString text() const;
};

} // namespace orvet
