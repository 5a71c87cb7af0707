/*
 * Passes text to and from the clipboard that QGuiApplication provides, so the application object
 * must exist before either call.
 */
#include "reader/clipboard_writer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvet {

ClipboardWriter::ClipboardWriter(QObject *parent) : QObject(parent) {}

void ClipboardWriter::copy(const QString &text) const
{
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardWriter::text() const
{
    return QGuiApplication::clipboard()->text();
}

} // namespace orvet
