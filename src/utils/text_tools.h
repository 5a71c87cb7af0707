#pragma once

#include "models/solr_document.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <qqmlintegration.h>

namespace orvet {

// What the views call to show server text and to arrange the hits: thin
// wrappers over html_entities, text_highlight and results_logic, where the
// behaviour lives and is tested.
class TextTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TextTools(QObject *parent = nullptr);

    // Styled text (Text.StyledText or Text.RichText) of highlightMatches.
    Q_INVOKABLE [[nodiscard]] QString highlighted(const QString &text, const QString &query) const;
    // The full HTML5 set of character references.
    Q_INVOKABLE [[nodiscard]] QString decodeFull(const QString &text) const;
    // The basic set: Latin-1 and ASCII punctuation names, "&#N;" and "&#xH;".
    Q_INVOKABLE [[nodiscard]] QString decodeBasic(const QString &text) const;
    // Plain text made safe to put into styled or rich text.
    Q_INVOKABLE [[nodiscard]] QString escape(const QString &text) const;

    // An empty key stands for no selected guide.
    Q_INVOKABLE [[nodiscard]] QList<orvet::SolrDocument>
    filterDocs(const QList<orvet::SolrDocument> &docs, const QString &key) const;
    // Guide key → number of hits, over the whole list.
    Q_INVOKABLE [[nodiscard]] QVariantMap countsBySoc(const QList<orvet::SolrDocument> &docs) const;
    // The hits of the guide `key` (empty: all) grouped by document type, as
    // [{title, docs}] in display order.
    Q_INVOKABLE [[nodiscard]] QVariantList groups(const QList<orvet::SolrDocument> &docs,
                                                  const QString &key) const;
};

} // namespace orvet
