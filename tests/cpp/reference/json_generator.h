/*
 * Builds JSON documents as text, by gluing together members drawn at random, so that malformed
 * tokens can be written as easily as good ones. The three public methods each assemble one kind of
 * document: value() and text() supply contents, shuffled() orders and joins the members, and
 * mutated() may damage the finished bytes as the last step. The choices draw on one random engine,
 * so a document depends on the seed and on the calls made before it; adding or moving a draw
 * changes what follows.
 */
#pragma once

// Search answers, guide lists and manifests made from a seed: valid ones and
// ones a little broken, in the places where two JSON readers can part ways
// (numbers at the 64-bit edges and beyond, floats where integers belong,
// wrong types, repeated keys, escapes and surrogates, invalid UTF-8, nesting
// around the limit, stray bytes). The same seed gives the same documents.

#include <QByteArray>
#include <algorithm>
#include <random>
#include <vector>

namespace json_generator {

class Generator
{
public:
    explicit Generator(std::uint64_t seed) : _random(seed) {}

    QByteArray answer()
    {
        QByteArray docs;
        const int hits = int(below(4));
        for (int i = 0; i < hits; ++i)
            docs += (i ? "," : "") + hit(i);
        // One time in ten a block is swapped for a value of random kind, which tries the readers'
        // checks on the block itself and not on its members.
        std::vector<QByteArray> members = {
            "\"responseHeader\":" + (chance(10) ? value(0) : header()),
            "\"response\":" +
                (chance(10) ? value(0)
                            : "{" +
                                  shuffled({"\"numFound\":" + integer(), "\"start\":" + integer(),
                                            "\"numFoundExact\":true", "\"docs\":[" + docs + "]"}) +
                                  "}"),
            "\"highlighting\":" + value(0),
        };
        // A second "response" key. The shuffle puts it before or after the first one, so the value
        // that wins under the last-one-wins rule varies.
        if (chance(8))
            members.push_back("\"response\":" + value(0));
        return mutated("{" + shuffled(members) + "}");
    }

    QByteArray guides()
    {
        std::vector<QByteArray> members;
        const int count = int(below(5));
        for (int i = 0; i < count; ++i) {
            // One time in six the key is G0 whatever the index, which repeats a key when an
            // earlier guide has it too.
            const QByteArray key = chance(6) ? "\"G0\"" : "\"G" + QByteArray::number(i) + "\"";
            std::vector<QByteArray> fields;
            for (const char *name : {"lib", "logo", "color"}) {
                if (!chance(4))
                    fields.push_back("\"" + QByteArray(name) +
                                     "\":" + (chance(5) ? value(2) : text()));
            }
            if (chance(4))
                fields.push_back("\"extra\":" + value(2));
            members.push_back(key + ":" + (chance(12) ? value(1) : "{" + shuffled(fields) + "}"));
        }
        return mutated("{" + shuffled(members) + "}");
    }

    QByteArray manifest()
    {
        std::vector<QByteArray> members;
        if (!chance(8))
            members.push_back("\"version\":" + (chance(5) ? value(1) : text()));
        if (!chance(3))
            members.push_back("\"url\":" + (chance(4) ? value(1) : text()));
        if (chance(3))
            members.push_back("\"notes\":" + value(1));
        return mutated("{" + shuffled(members) + "}");
    }

private:
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }
    // Gives 0 to n - 1, so below(4) is 0, 1, 2 or 3. `n` must be at least 1: with 0 the
    // subtraction wraps and the whole 64-bit range is drawn from. The mapping to the range is the
    // standard library's own, so a seed is tied to the library it ran with.
    std::uint64_t below(std::uint64_t n)
    {
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(_random);
    }
    // `items` must not be empty. The result points into `items`, so a caller that passes a
    // temporary list has to copy it in the same expression, as those below do.
    template<class T> const T &pick(const std::vector<T> &items)
    {
        return items[below(items.size())];
    }

    // Works on its own copy of the list. The items a, b and c may come out as "c,a,b"; an empty
    // list gives an empty string, so the brackets put around it still make a valid object or
    // array.
    QByteArray shuffled(std::vector<QByteArray> items)
    {
        std::shuffle(items.begin(), items.end(), _random);
        QByteArray joined;
        for (std::size_t i = 0; i < items.size(); ++i)
            joined += (i ? "," : "") + items[i];
        return joined;
    }

    QByteArray integer()
    {
        // Tokens for a place where an integer belongs. 9223372036854775807 is the largest signed
        // 64-bit value and 18446744073709551615 the largest unsigned one, each followed by its
        // successor. From "01" on, the tokens are not JSON at all, so one of them makes the whole
        // document malformed.
        static const std::vector<QByteArray> edges = {"0",
                                                      "-0",
                                                      "7",
                                                      "-1",
                                                      "1234",
                                                      "9007199254740993",
                                                      "9223372036854775807",
                                                      "9223372036854775808",
                                                      "-9223372036854775808",
                                                      "-9223372036854775809",
                                                      "18446744073709551615",
                                                      "18446744073709551616",
                                                      "123456789012345678901234567890",
                                                      "-123456789012345678901234567890",
                                                      "12.0",
                                                      "1e3",
                                                      "1E+2",
                                                      "0.5",
                                                      "-0.0",
                                                      "1e400",
                                                      "-1e400",
                                                      "1e-400",
                                                      "\"12\"",
                                                      "null",
                                                      "true",
                                                      "[]",
                                                      "{}",
                                                      "01",
                                                      "1.",
                                                      "+1",
                                                      "-",
                                                      "1e",
                                                      "0x1F",
                                                      "NaN",
                                                      "Infinity"};
        if (chance(3))
            return QByteArray::number(below(100000));
        return pick(edges);
    }

    QByteArray number()
    {
        static const std::vector<QByteArray> floats = {"0.1",
                                                       "1.5e-7",
                                                       "1e15",
                                                       "1e16",
                                                       "123456.789",
                                                       "2.5E+10",
                                                       "-3.25",
                                                       "1e308",
                                                       "4.9e-324",
                                                       "2.2250738585072014e-308",
                                                       "0.30000000000000004",
                                                       "1e21",
                                                       "100000000000000000000",
                                                       "5e-5",
                                                       "0.0001"};
        // Half the draws come from integer(), so a "number" can also be null, a text or a
        // malformed token.
        return chance(2) ? integer() : pick(floats);
    }

    QByteArray text()
    {
        // Valid pieces, spelled as in the JSON source: a doubled backslash here is a single one in
        // the document, which leaves the decoding of the escape to the reader.
        static const std::vector<QByteArray> pieces = {"Cong\xc3\xa9s",
                                                       "pay\xc3\xa9s",
                                                       " ",
                                                       "&eacute;",
                                                       "\\u00e9",
                                                       "\\ud83d\\ude00",
                                                       "\xf0\x9f\x98\x80",
                                                       "\\n",
                                                       "\\t",
                                                       "\\\"",
                                                       "\\\\",
                                                       "\\/",
                                                       "\\b\\f\\r",
                                                       "\\u0000",
                                                       "\\u001f",
                                                       "abc",
                                                       "\xe2\x80\x99"};
        // Lone or mismatched surrogates, unknown or short escapes, raw control characters and byte
        // sequences that are not UTF-8. The last one, 0x7F, is the exception: JSON allows it
        // unescaped, so a reader must not refuse it.
        static const std::vector<QByteArray> broken = {
            "\\ud800", "\\udc00", "\\ud83d\\u0041", "\\x",          "\\u12",    "\\U00e9",
            "\x01",    "\t",      "\xc3",           "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80",
            "\xff",    "\x7f"};
        QByteArray content;
        const int count = int(below(5));
        for (int i = 0; i < count; ++i)
            content += chance(25) ? pick(broken) : pick(pieces);
        return "\"" + content + "\"";
    }

    QByteArray value(int depth)
    {
        // Cases 5 and 6 are the nested ones, and past depth 3 they are out of the draw, which ends
        // the recursion. value(0) can thus nest four containers, at depths 0 to 3, and value(3)
        // only one.
        switch (below(depth > 3 ? 5 : 7)) {
        case 0:
            return pick(std::vector<QByteArray>{"null", "true", "false", "nul", "tru"});
        case 1:
        case 2:
            return number();
        case 3:
        case 4:
            return text();
        case 5: {
            std::vector<QByteArray> items;
            for (int i = int(below(4)); i > 0; --i)
                items.push_back(value(depth + 1));
            return "[" + shuffled(items) + "]";
        }
        default: {
            std::vector<QByteArray> members;
            // The fixed key "k" comes up one time in three, so an object with several members can
            // repeat it.
            for (int i = int(below(4)); i > 0; --i)
                members.push_back((chance(3) ? QByteArray("\"k\"") : text()) + ":" +
                                  value(depth + 1));
            return "{" + shuffled(members) + "}";
        }
        }
    }

    QByteArray header()
    {
        if (chance(6)) {
            // Arrays around the limit: the answer and the header are two levels.
            const int levels = 995 + int(below(8));
            // `levels` runs from 995 to 1002. With the two levels around them, 998 arrays make
            // 1,000, the deepest the reference reads, and 999 are refused.
            return "{\"deep\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
        }
        std::vector<QByteArray> members = {"\"status\":0", "\"QTime\":" + number()};
        for (int i = int(below(3)); i > 0; --i)
            members.push_back(text() + ":" + value(1));
        if (chance(4))
            members.push_back("\"status\":" + value(1));
        return "{" + shuffled(members) + "}";
    }

    QByteArray hit(int i)
    {
        static const char *const texts[] = {"id",        "soc_s",           "soc_short_s",
                                            "obj_typ_s", "obj_typ_short_s", "obj_titr_t",
                                            "dpub_dt",   "rubrclas_t",      "obj_cont_t"};
        static const char *const integers[] = {"ong_i", "obj_id_i", "obj_parent_id_i", "_version_"};
        std::vector<QByteArray> members;
        // Adds one member, with small odds for each departure, because the reference requires all
        // thirteen keys and refuses a hit at its first bad member. At one in 40 left out, about 72
        // hits in 100 still have them all.
        auto field = [&](const char *key, const QByteArray &good) {
            if (chance(40))
                return; // left out
            const QByteArray name = "\"" + QByteArray(key) + "\":";
            members.push_back(name + (chance(20) ? value(3) : good));
            // The repeat is good half the time. After the shuffle either copy can be the last, so
            // a bad value may be put right or a good one spoiled.
            if (chance(30))
                members.push_back(name + (chance(2) ? good : value(3))); // repeated
        };
        for (const char *key : texts)
            field(key, chance(10) ? text() : "\"t" + QByteArray::number(i) + "\"");
        for (const char *key : integers)
            field(key, chance(6) ? integer() : QByteArray::number(below(1u << 30)));
        if (chance(3))
            members.push_back("\"ordre_i\":" + value(3));
        return chance(40) ? value(2) : "{" + shuffled(members) + "}";
    }

    QByteArray mutated(QByteArray text)
    {
        if (!chance(4))
            return text;
        static const QByteArray stray = "{}[],:\"\\ 0e-.a\x80\xc3\x01";
        switch (below(7)) {
        case 0:
            // The text is never empty here, as the callers pass at least "{}"; below() could not
            // take a size of 0.
            text.remove(qsizetype(below(std::uint64_t(text.size()))), 1);
            break;
        case 1:
            text.insert(qsizetype(below(std::uint64_t(text.size()) + 1)),
                        stray[qsizetype(below(std::uint64_t(stray.size())))]);
            break;
        case 2:
            text.truncate(qsizetype(below(std::uint64_t(text.size()) + 1)));
            break;
        case 3:
            text.prepend("\xef\xbb\xbf");
            break;
        case 4:
            // By the JSON grammar only the space and the newline may follow the document.
            text += pick(std::vector<QByteArray>{" ", "\n", " x", "{}", "]", QByteArray(1, '\0')});
            break;
        case 5:
            // The length 8 is given so that the NUL byte after the seven characters of the object
            // is kept; a plain literal would end there.
            text = pick(std::vector<QByteArray>{"", " ", "null", "12", "\"a\"", "[]", "[{}]",
                                                "\xef\xbb\xbf{}", QByteArray("{\"a\":1}\0", 8)});
            break;
        default:
            // The first form leaves the document valid; the doubled comma makes it malformed
            // wherever there was a comma.
            text.replace(",", chance(2) ? ", " : ",,");
        }
        return text;
    }

    std::mt19937_64 _random;
};

} // namespace json_generator
