/*
 * Turns the referential's JSON text into guides kept by key and in document order, and back again.
 * SocReading does the parsing: referential walks the outer object and calls guide for each member,
 * while the fromJson functions run these readers through json::readModel. Faults of shape travel
 * back as returned texts, whereas too deep a nesting is raised at once as a syntax error. The key
 * list holds the order and the hash the guides; both are filled from the same indexes, so each key
 * has its guide.
 */
#include "guides/soc_model.h"

#include "core/json_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace orvet {

namespace od = json::od;

// Reads the referential in one pass over the text. A fault of shape is kept
// until the whole text is checked (a fault of syntax anywhere comes first),
// and the first guide in document order that is at fault is the one told.
struct SocReading
{
    using Fault = std::optional<std::string>;

    // Absent and null both read as the empty text; any other non-text is a
    // fault that makes the whole referential unusable.
    static Fault guide(od::value &value, int depth, SocCategory &category)
    {
        if (json::typeOf(value) != od::json_type::object) {
            // The rejected value is still walked, so that a syntax fault inside it is found before
            // this fault of shape is told.
            json::check(value, depth);
            return "a guide is not an object";
        }
        if (depth >= json::kMaxDepth)
            json::syntaxError("nesting deeper than 1000 levels");
        // The order here decides which member is named when several are wrong: "lib" before "logo"
        // before "color", whatever the document's order.
        static constexpr std::pair<std::string_view, QString SocCategory::*> kMembers[] = {
            {"lib", &SocCategory::_lib},
            {"logo", &SocCategory::_logo},
            {"color", &SocCategory::_color},
        };
        bool wrong[3] = {};
        for (od::field member : value.get_object()) {
            const std::string_view key = json::keyOf(member);
            od::value item = member.value();
            std::size_t i = 0;
            while (i < 3 && kMembers[i].first != key)
                ++i;
            if (i == 3) {
                json::check(item, depth + 1);
                continue;
            }
            QString &text = category.*kMembers[i].second;
            // A repeated member's last value counts, so an earlier fault is forgotten: {"lib": 5,
            // "lib": "A"} reads as "A", while the reverse order is a fault.
            wrong[i] = false;
            if (json::typeOf(item) == od::json_type::string) {
                text = json::readString(item);
            } else {
                wrong[i] = json::typeOf(item) != od::json_type::null;
                json::check(item, depth + 1);
                // Drops the text of an earlier repeat: {"lib": "A", "lib": null} reads as empty.
                text.clear();
            }
        }
        // Judged only after the last member, because a later repeat can still mend a wrong one.
        for (std::size_t i = 0; i < 3; ++i) {
            if (wrong[i])
                return "guide member \"" + std::string(kMembers[i].first) + "\" is not a text";
        }
        return std::nullopt;
    }

    static Fault referential(od::value &value, SocModel &model)
    {
        if (json::typeOf(value) != od::json_type::object) {
            json::check(value, 0);
            return "the referential is not an object";
        }
        // Each key's guide and fault, in the place of its first appearance:
        // a repeated key's last value counts.
        QHash<QString, std::size_t> places;
        std::vector<SocCategory> guides;
        std::vector<Fault> faults;
        for (od::field member : value.get_object()) {
            const std::string_view key = json::keyOf(member);
            od::value item = member.value();
            QString name = json::textOf(key);
            SocCategory category;
            Fault fault = guide(item, 1, category);
            const auto known = places.constFind(name);
            // In {"a": 5, "b": {}, "a": {}} the second "a" overwrites slot 0 and its fault, so the
            // text is accepted with the keys a, b.
            if (known != places.constEnd()) {
                guides[*known] = std::move(category);
                faults[*known] = std::move(fault);
                continue;
            }
            // The index is taken before the guide is appended; _keys, guides and faults grow
            // together, so one index serves all three.
            places.insert(name, guides.size());
            model._keys.append(std::move(name));
            guides.push_back(std::move(category));
            faults.push_back(std::move(fault));
        }
        // On a fault the model is left with its keys but no guides, so it must not be used.
        for (const Fault &fault : faults) {
            if (fault)
                return fault;
        }
        model._categories.reserve(qsizetype(guides.size()));
        for (std::size_t i = 0; i < guides.size(); ++i)
            model._categories.insert(model._keys[qsizetype(i)], std::move(guides[i]));
        return std::nullopt;
    }
};

SocCategory::SocCategory(QString lib, QString logo, QString color)
    : _lib(std::move(lib)), _logo(std::move(logo)), _color(std::move(color))
{
}

SocCategory SocCategory::fromJson(QByteArrayView json)
{
    // A guide read on its own is the root, at depth 0; inside a referential it sits at depth 1.
    return json::readModel<SocCategory>(json, [](od::value &root, SocCategory &category) {
        return SocReading::guide(root, 0, category);
    });
}

JsonValue SocCategory::toJson() const
{
    // All three members are written even when empty, so one that was absent or null comes back as
    // "".
    return JsonValue::Object{{"lib", _lib}, {"logo", _logo}, {"color", _color}};
}

QString SocCategory::toString() const
{
    return QStringLiteral("SocCategory(lib: ") + _lib + QStringLiteral(", logo: ") + _logo +
           QStringLiteral(", color: ") + _color + u')';
}

SocModel SocModel::fromJson(const QByteArray &json)
{
    return json::readModel<SocModel>(json, SocReading::referential);
}

SocModel SocModel::fromJson(QByteArrayView json)
{
    return json::readModel<SocModel>(json, SocReading::referential);
}

SocModel SocModel::fromJson(QStringView json)
{
    return fromJson(json::paddedUtf8(json));
}

JsonValue SocModel::toJson() const
{
    JsonValue::Object members;
    members.reserve(std::size_t(_keys.size()));
    // Goes through _keys because a QHash has no dependable order; the document's order is thus
    // kept.
    for (const QString &key : _keys)
        members.emplace_back(key.toStdString(), _categories.value(key).toJson());
    return JsonValue(std::move(members));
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
    // An unknown key gives nothing, unlike a guide sent as {}, which is found with three empty
    // texts.
    if (it == _categories.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace orvet
