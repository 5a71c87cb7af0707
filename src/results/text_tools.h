#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace orvet {

// What the views call to show server text: thin wrappers over html_entities
// and text_highlight, where the behaviour lives and is tested.
class TextTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TextTools(QObject *parent = nullptr);

    // Styled text (Text.StyledText or Text.RichText) of highlightMatches: server
    // text as received, shown decoded with the query's words highlighted.
    Q_INVOKABLE [[nodiscard]] QString highlighted(const QString &text, const QString &query) const;
    // The full HTML5 set of character references.
    Q_INVOKABLE [[nodiscard]] QString decodeFull(const QString &text) const;
    // The basic set: Latin-1 and ASCII punctuation names, "&#N;" and "&#xH;".
    Q_INVOKABLE [[nodiscard]] QString decodeBasic(const QString &text) const;
    // Plain text made safe to put into styled or rich text.
    Q_INVOKABLE [[nodiscard]] QString escape(const QString &text) const;
};

} // namespace orvet
