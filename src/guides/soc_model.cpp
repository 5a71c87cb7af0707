#include "guides/soc_model.h"

#include <nlohmann/json.hpp>

namespace orvet {

namespace {
// Absent and null both read as the empty text; any other non-text is an
// error that makes the whole referential unusable.
QString optionalText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw ModelError(std::string("guide member \"") + key + "\" is not a text");
    return QString::fromStdString(it->get_ref<const std::string &>());
}
} // namespace

SocCategory::SocCategory(QString lib, QString logo, QString color)
    : _lib(std::move(lib)), _logo(std::move(logo)), _color(std::move(color))
{
}

SocCategory SocCategory::fromJson(const Json &object)
{
    if (!object.is_object())
        throw ModelError("a guide is not an object");
    return {optionalText(object, "lib"), optionalText(object, "logo"),
            optionalText(object, "color")};
}

Json SocCategory::toJson() const
{
    Json object = Json::object();
    object["lib"] = json_fields::fromQString(_lib);
    object["logo"] = json_fields::fromQString(_logo);
    object["color"] = json_fields::fromQString(_color);
    return object;
}

QString SocCategory::toString() const
{
    return QStringLiteral("SocCategory(lib: ") + _lib + QStringLiteral(", logo: ") + _logo +
           QStringLiteral(", color: ") + _color + u')';
}

SocModel SocModel::fromJson(const Json &object)
{
    if (!object.is_object())
        throw ModelError("the referential is not an object");
    SocModel model;
    model._keys.reserve(qsizetype(object.size()));
    model._categories.reserve(qsizetype(object.size()));
    for (const auto &[key, value] : object.get_ref<const Json::object_t &>()) {
        const QString name = QString::fromStdString(key);
        model._keys.append(name);
        model._categories.insert(name, SocCategory::fromJson(value));
    }
    return model;
}

Json SocModel::toJson() const
{
    Json object = Json::object();
    for (const QString &key : _keys)
        object[key.toStdString()] = _categories.value(key).toJson();
    return object;
}

QString SocModel::toString() const
{
    QString text = QStringLiteral("SocModel(categories: {");
    for (qsizetype i = 0; i < _keys.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += _keys[i] + QStringLiteral(": ") + _categories.value(_keys[i]).toString();
    }
    return text + QStringLiteral("})");
}

std::optional<SocCategory> SocModel::getCategory(const QString &key) const
{
    const auto it = _categories.constFind(key);
    if (it == _categories.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace orvet
