#pragma once

#include "core/json_value.h"

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <qqmlintegration.h>

namespace orvet {

// One search hit, read strictly from the search server's answer.
class SolrDocument
{
    // A gadget has no signals, so the properties are CONSTANT and views are not told of changes; a
    // different hit has to arrive as a new value. The READ names must match the accessors below,
    // including the private ones for the numbers.
    Q_GADGET
    QML_VALUE_TYPE(solrDocument)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString socS READ socS CONSTANT)
    Q_PROPERTY(QString socShortS READ socShortS CONSTANT)
    Q_PROPERTY(double ongI READ _ongIForViews CONSTANT)
    Q_PROPERTY(QString objTypS READ objTypS CONSTANT)
    Q_PROPERTY(QString objTypShortS READ objTypShortS CONSTANT)
    Q_PROPERTY(double objIdI READ _objIdIForViews CONSTANT)
    Q_PROPERTY(double objParentIdI READ _objParentIdIForViews CONSTANT)
    Q_PROPERTY(QString objTitrT READ objTitrT CONSTANT)
    Q_PROPERTY(QString dpubDt READ dpubDt CONSTANT)
    Q_PROPERTY(QString rubrclasT READ rubrclasT CONSTANT)
    Q_PROPERTY(QString objContT READ objContT CONSTANT)
    Q_PROPERTY(double version READ _versionForViews CONSTANT)

public:
    // Gives empty strings and zeros; fromJson starts from this state and then fills every field.
    SolrDocument() = default;

    // Reads one hit from its JSON text. Throws JsonSyntaxError for text that
    // is not JSON, ModelError when any of the thirteen members is absent,
    // null or of another JSON type.
    static SolrDocument fromJson(QByteArrayView json);
    [[nodiscard]] JsonValue toJson() const;

    // The string accessors return references into this object, so a caller that outlives the
    // document must copy them.
    [[nodiscard]] const QString &id() const { return _id; }
    [[nodiscard]] const QString &socS() const { return _socS; }
    [[nodiscard]] const QString &socShortS() const { return _socShortS; }
    [[nodiscard]] qint64 ongI() const { return _ongI; }
    [[nodiscard]] const QString &objTypS() const { return _objTypS; }
    [[nodiscard]] const QString &objTypShortS() const { return _objTypShortS; }
    [[nodiscard]] qint64 objIdI() const { return _objIdI; }
    [[nodiscard]] qint64 objParentIdI() const { return _objParentIdI; }
    [[nodiscard]] const QString &objTitrT() const { return _objTitrT; }
    [[nodiscard]] const QString &dpubDt() const { return _dpubDt; }
    [[nodiscard]] const QString &rubrclasT() const { return _rubrclasT; }
    [[nodiscard]] const QString &objContT() const { return _objContT; }
    [[nodiscard]] qint64 version() const { return _version; }

    // Compares all thirteen fields, so two hits with the same id but a different title or content
    // are unequal.
    friend bool operator==(const SolrDocument &, const SolrDocument &) = default;

private:
    friend struct SolrReading;

    // QML numbers are doubles: exact up to 2^53, which covers the document
    // numbers the views pass back.
    [[nodiscard]] double _ongIForViews() const { return double(_ongI); }
    [[nodiscard]] double _objIdIForViews() const { return double(_objIdI); }
    [[nodiscard]] double _objParentIdIForViews() const { return double(_objParentIdI); }
    // Above 2^53 neighbouring integers share a double: 9007199254740993 reads as 9007199254740992.
    // Exact comparisons belong in C++, on version().
    [[nodiscard]] double _versionForViews() const { return double(_version); }

private:
    QString _id;
    QString _socS;
    QString _socShortS;
    qint64 _ongI = 0;
    QString _objTypS;
    QString _objTypShortS;
    qint64 _objIdI = 0;
    qint64 _objParentIdI = 0;
    QString _objTitrT;
    // Kept as the text received; neither reading nor writing parses it as a date.
    QString _dpubDt;
    QString _rubrclasT;
    QString _objContT;
    qint64 _version = 0;
};

} // namespace orvet
