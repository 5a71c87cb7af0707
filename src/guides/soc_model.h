#pragma once

#include "core/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvet {

// One guide of the category referential. Its texts are never null: what the
// server leaves out or sends as null reads as empty.
class SocCategory
{
public:
    SocCategory() = default;
    SocCategory(QString lib, QString logo, QString color);

    // Reads a guide from its JSON text. Throws JsonSyntaxError for text that
    // is not JSON, ModelError when it is not an object, or when "lib",
    // "logo" or "color" is there with a value that is neither text nor null.
    static SocCategory fromJson(QByteArrayView json);
    [[nodiscard]] JsonValue toJson() const;
    [[nodiscard]] QString toString() const;

    // May hold HTML character references (&egrave;): decode before showing.
    [[nodiscard]] const QString &lib() const { return _lib; }
    [[nodiscard]] const QString &logo() const { return _logo; }
    [[nodiscard]] const QString &color() const { return _color; }

    friend bool operator==(const SocCategory &, const SocCategory &) = default;

private:
    friend struct SocReading;

    QString _lib;
    QString _logo;
    QString _color;
};

// The category referential: guides by key, in the order of the document,
// which is the order the side bar lists them in. Never changed once built.
class SocModel
{
public:
    SocModel() = default;

    // Reads the referential from its JSON text (UTF-8). Throws
    // JsonSyntaxError for text that is not JSON, ModelError when it is not an
    // object or one of its members is not a well-formed guide.
    static SocModel fromJson(const QByteArray &json);
    static SocModel fromJson(QByteArrayView json);
    // The same from a decoded text.
    static SocModel fromJson(QStringView json);
    [[nodiscard]] JsonValue toJson() const;
    [[nodiscard]] QString toString() const;

    // The keys in document order.
    [[nodiscard]] QStringList getKeys() const { return _keys; }
    // Exact, case-sensitive match.
    [[nodiscard]] std::optional<SocCategory> getCategory(const QString &key) const;

    friend bool operator==(const SocModel &, const SocModel &) = default;

private:
    friend struct SocReading;

    QStringList _keys;
    QHash<QString, SocCategory> _categories;
};

} // namespace orvet
