#include "reference/json_reference.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvet::reference {

namespace {

// The key index's hash: Qt's string hash salted with the process's random
// seed. An unseeded hash (std::hash) lets a server send thousands of keys of
// one hash value, which turns each look-up into a walk through all of them;
// keys that collide under a seed nobody outside the process knows cannot be
// prepared in advance.
class SeededKeyHash
{
public:
    // The global seed is read once per index: it may be reset while the
    // process runs, and one index must hash with one seed throughout.
    SeededKeyHash() : _seed(QHashSeed::globalSeed()) {}

    std::size_t operator()(const std::string &key) const noexcept
    {
        return qHash(QByteArrayView(key.data(), qsizetype(key.size())), _seed);
    }

private:
    std::size_t _seed;
};

using KeyIndex = std::unordered_map<std::string, std::size_t, SeededKeyHash>;

// Builds the document from the parser's events. Objects collect their members
// in a plain vector (looking keys up by a seeded hash once an object grows)
// and become ordered maps in one move when they close, so no member is ever
// compared with all the others.
class LinearBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return _place(Json(nullptr)); }
    bool boolean(bool value) { return _place(Json(value)); }
    bool number_integer(number_integer_t value) { return _place(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return _place(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return _place(Json(value)); }
    bool string(string_t &value) { return _place(Json(std::move(value))); }
    bool binary(binary_t &value) { return _place(Json::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        _push().isObject = true;
        return true;
    }
    bool key(string_t &name)
    {
        _top().pendingKey = std::move(name);
        return true;
    }
    bool end_object()
    {
        Json object(Json::value_t::object);
        {
            Frame &frame = _top();
            auto &members =
                static_cast<Json::object_t::Container &>(*object.get_ptr<Json::object_t *>());
            members.reserve(frame.members.size());
            for (auto &[name, value] : frame.members)
                members.emplace_back(std::move(name), std::move(value));
        }
        --_depth;
        return _place(std::move(object));
    }
    bool start_array(std::size_t)
    {
        _push().value = Json(Json::value_t::array);
        return true;
    }
    bool end_array()
    {
        Json array = std::move(_top().value);
        --_depth;
        return _place(std::move(array));
    }

    [[noreturn]] bool parse_error(std::size_t, const std::string &,
                                  const nlohmann::detail::exception &error)
    {
        switch ((error.id / 100) % 100) {
        case 1:
            throw *static_cast<const Json::parse_error *>(&error);
        case 4:
            throw *static_cast<const Json::out_of_range *>(&error);
        default:
            throw std::runtime_error(error.what());
        }
    }

    Json takeResult() { return std::move(_root); }

private:
    // Below this many members a linear look-up is cheaper than a hash.
    static constexpr std::size_t kIndexFrom = 16;
    static constexpr std::size_t kMaxDepth = 1000;

    struct Frame
    {
        Frame() = default;
        Frame(Frame &&) noexcept = default;
        Frame &operator=(Frame &&) noexcept = default;

        bool isObject = false;
        Json value; // an array being filled
        std::vector<std::pair<std::string, Json>> members;
        // Key to member, made once an object grows past kIndexFrom.
        std::unique_ptr<KeyIndex> index;
        std::string pendingKey;
    };

    // A frame for a new array or object. Frames are kept and reused, so
    // their buffers are allocated once per depth, not once per value.
    Frame &_push()
    {
        // Our documents nest a few levels; a hostile one could nest millions
        // within the size cap, each level costing memory.
        if (_depth >= kMaxDepth)
            throw Json::parse_error::create(
                113, 0, "nesting deeper than " + std::to_string(kMaxDepth) + " levels", nullptr);
        if (_depth == _frames.size())
            _frames.emplace_back();
        Frame &frame = _frames[_depth++];
        frame.isObject = false;
        frame.value = Json();
        frame.members.clear();
        frame.index.reset();
        return frame;
    }
    Frame &_top() { return _frames[_depth - 1]; }

    bool _place(Json &&value)
    {
        if (_depth == 0) {
            _root = std::move(value);
            return true;
        }
        Frame &frame = _top();
        if (!frame.isObject) {
            frame.value.get_ref<Json::array_t &>().push_back(std::move(value));
            return true;
        }
        if (const std::optional<std::size_t> at = _find(frame)) {
            frame.members[*at].second = std::move(value); // last one wins, first place
            return true;
        }
        if (frame.index || frame.members.size() + 1 >= kIndexFrom) {
            if (!frame.index) {
                frame.index = std::make_unique<KeyIndex>();
                frame.index->reserve(frame.members.size() * 2);
                for (std::size_t i = 0; i < frame.members.size(); ++i)
                    frame.index->emplace(frame.members[i].first, i);
            }
            frame.index->emplace(frame.pendingKey, frame.members.size());
        }
        frame.members.emplace_back(std::move(frame.pendingKey), std::move(value));
        return true;
    }

    static std::optional<std::size_t> _find(const Frame &frame)
    {
        if (frame.index) {
            const auto it = frame.index->find(frame.pendingKey);
            if (it == frame.index->end())
                return std::nullopt;
            return it->second;
        }
        for (std::size_t i = 0; i < frame.members.size(); ++i) {
            if (frame.members[i].first == frame.pendingKey)
                return i;
        }
        return std::nullopt;
    }

    // Frames move cheaply (nothing in them throws on a move); the first
    // _depth of them are open.
    std::vector<Frame> _frames;
    std::size_t _depth = 0;
    Json _root;
};

} // namespace

Json parseJson(std::string_view utf8)
{
    LinearBuilder builder;
    Json::sax_parse(utf8.begin(), utf8.end(), &builder);
    return builder.takeResult();
}

Json parseJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parseJson(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace orvet::reference
