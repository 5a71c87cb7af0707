// What reading a wire document costs, from the body's bytes to the models:
// first a 1 MB page of 20 hits against Python's json.loads on the same bytes
// (alternating runs, medians, the ratio beside), and answers of 1, 5 and
// 15 MB per MB; then search answers in the shapes a server (or a hostile one)
// can send, the guide list, and documents built to find a worst case (one
// object of many members, keys crafted to collide in an unseeded hash, deep
// nesting, numbers). Ordered_json's own parser is timed beside ours on the
// many-member object, to show what it costs.
//
//   bench_json_parse [repetitions (at least 9)] [part of a row's name]

#include "core/http_transfer.h"
#include "core/json_reader.h"
#include "guides/soc_model.h"
#include "search/solr_api_client.h"
#include "support/colliding_keys.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

namespace {

double medianMs(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// CPU time of this thread, in ms: on a machine shared with other work, wall
// time measures the neighbours as much as the code.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QList<double> measure(int repetitions, const std::function<void()> &work)
{
    QList<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        const double start = threadCpuMs();
        work();
        samples.append(threadCpuMs() - start);
    }
    return samples;
}

QByteArray frenchContent(qsizetype size)
{
    static const QByteArray sentence =
        "Les cong\xc3\xa9s pay\xc3\xa9s sont acquis \xc3\xa0 raison de deux jours et demi par mois "
        "de travail effectif ; l&rsquo;employeur fixe l\\u2019ordre des d\xc3\xa9parts.\\n ";
    QByteArray text;
    text.reserve(size + sentence.size());
    while (text.size() < size)
        text += sentence;
    return text;
}

QByteArray hit(int i, const QByteArray &content, const QByteArray &extra = {})
{
    return R"({"id":"doc-)" + QByteArray::number(i) +
           R"(","soc_s":"Ressources humaines","soc_short_s":"RH","ong_i":1,"obj_typ_s":"Fiche",)"
           R"("obj_typ_short_s":"FICHE","obj_id_i":)" +
           QByteArray::number(1000 + i) + R"(,"obj_parent_id_i":)" + QByteArray::number(i) +
           R"(,"obj_titr_t":"Cong\u00e9s pay\u00e9s","dpub_dt":"2023-01-01T00:00:00Z",)"
           R"("rubrclas_t":"Paie","obj_cont_t":")" +
           content + R"(","_version_":1790000000000000001,"ordre_i":3)" + extra + "}";
}

QByteArray answer(const QByteArray &docs, const QByteArray &header = R"({"status":0,"QTime":3})")
{
    return R"({"responseHeader":)" + header +
           R"(,"response":{"numFound":12345,"start":0,)"
           R"("numFoundExact":true,"docs":[)" +
           docs + R"(]},"highlighting":{}})";
}

QByteArray pageOf(int hits, qsizetype totalSize)
{
    QByteArray docs;
    const QByteArray content = frenchContent(totalSize / hits);
    for (int i = 0; i < hits; ++i) {
        if (i > 0)
            docs += ',';
        docs += hit(i, content);
    }
    return answer(docs);
}

QByteArray manyMembers(int count)
{
    QByteArray object = "{";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            object += ',';
        object += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return object + "}";
}

QByteArray guideList(qsizetype size)
{
    QByteArray list = "{";
    for (int i = 0; list.size() < size; ++i) {
        if (i > 0)
            list += ',';
        list += "\"G" + QByteArray::number(i) + R"(":{"lib":"Guide des cong&eacute;s )" +
                QByteArray::number(i) +
                R"(","logo":"https://portail.example/logos/g.svg","color":"#1E88E5"})";
    }
    return list + "}";
}

// From the bytes as received to the model, as the search client does it.
void readAnswer(const QByteArray &body)
{
    try {
        (void)orvet::SolrApiClient::readAnswer(body, "application/json; charset=utf-8");
    } catch (const std::exception &) {
        // Shapes built to be refused are timed all the same.
    }
}

void readGuides(const QByteArray &body)
{
    const std::optional<QString> text =
        orvet::http_transfer::decodeBody(body, "application/json; charset=utf-8");
    (void)orvet::SocModel::fromJson(QStringView(*text));
}

// Only the rows whose name holds this text, when given.
QString onlyRows;

// The same body declared without a charset: read as Latin-1 through UTF-16.
void readAnswerLatin1(const QByteArray &body)
{
    try {
        (void)orvet::SolrApiClient::readAnswer(body, "application/json");
    } catch (const std::exception &) {
    }
}

// Python beside us: one process, started once (a fork in the middle of the
// rounds would make every page of ours copy-on-write, and our next run pay a
// fault per page), timing json.loads on the bytes of `path` each time it is
// asked, warmed by a first call, in its CPU time (ms).
class PythonLoads
{
public:
    explicit PythonLoads(const QString &path)
    {
        _python.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json, sys, time\n"
                            "b = open(sys.argv[1], 'rb').read()\n"
                            "json.loads(b)\n"
                            "for _ in sys.stdin:\n"
                            "    t = time.process_time_ns()\n"
                            "    json.loads(b)\n"
                            "    print((time.process_time_ns() - t) / 1e6, flush=True)\n"),
             path});
        if (!_python.waitForStarted())
            qFatal("python3 does not start");
    }
    ~PythonLoads()
    {
        _python.closeWriteChannel();
        _python.waitForFinished();
    }
    double once()
    {
        _python.write("\n");
        while (!_python.canReadLine()) {
            if (!_python.waitForReadyRead(60000))
                qFatal("python3 failed: %s", _python.readAllStandardError().constData());
        }
        const QList<QByteArray> fields = _python.readLine().trimmed().split(' ');
        faults.append(fields.value(1).toDouble());
        return fields.value(0).toDouble();
    }
    QList<double> faults; // page faults of each run

private:
    QProcess _python;
};

// Our reading of `body` into the models beside json.loads on the same bytes,
// one run of each in turn, `rounds` times; each side timed on a second read
// of the bytes at least, as the Python side is.
void againstPython(const char *what, const QByteArray &body, int rounds)
{
    QTemporaryFile file;
    if (!file.open() || file.write(body) != body.size() || !file.flush())
        qFatal("cannot write the answer");
    PythonLoads python(file.fileName());
    readAnswer(body); // warm: the parser's buffers, the pages
    QList<double> ours, theirs, faults;
    for (int i = 0; i < rounds; ++i) {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        ours.append(measure(1, [&] { readAnswer(body); }).first());
        getrusage(RUSAGE_THREAD, &after);
        faults.append(double(after.ru_minflt - before.ru_minflt));
        theirs.append(python.once());
    }
    const double a = medianMs(ours), b = medianMs(theirs);
    std::printf("  %-40s %5.2f MB  into the model %6.3f ms   json.loads %6.3f ms   ratio %.2fx\n",
                what, double(body.size()) / 1e6, a, b, a / b);
    std::printf("  (page faults in a run: median %.0f ours, %.0f Python's)\n", medianMs(faults),
                medianMs(python.faults));
}

void row(const char *what, const QByteArray &body, int repetitions,
         const std::function<void(const QByteArray &)> &read)
{
    if (!QString::fromUtf8(what).contains(onlyRows))
        return;
    std::printf("  %-52s %7.2f MB  median %8.2f ms\n", what, double(body.size()) / 1e6,
                medianMs(measure(repetitions, [&] { read(body); })));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int repetitions = app.arguments().size() > 1 ? app.arguments()[1].toInt() : 11;
    constexpr qsizetype mb = 1'000'000;
    if (app.arguments().size() > 2)
        onlyRows = app.arguments()[2];

    const int rounds = std::max(9, repetitions);
    if (onlyRows.isEmpty()) {
        std::printf("bytes -> models against Python's json.loads, alternating, medians of %d "
                    "(CPU time)\n",
                    rounds);
        const QByteArray page = pageOf(20, mb);
        againstPython("page of 20 hits", page, rounds);
        // As a transfer can fill its buffer: with room past the end for the
        // reader's padding, so that the bytes are read in place.
        QByteArray roomy;
        roomy.reserve(page.size() + orvet::json::kPadding);
        roomy.append(page);
        againstPython("the same, with room for the padding", roomy, rounds);
        std::printf("answers of 20 hits by size: linear means a flat time per MB (medians of %d)\n",
                    rounds);
        for (int size : {1, 5, 15}) {
            const QByteArray body = pageOf(20, size * mb);
            readAnswer(body);
            QList<double> faults;
            const double ms = medianMs(measure(rounds, [&] {
                rusage before{}, after{};
                getrusage(RUSAGE_THREAD, &before);
                readAnswer(body);
                getrusage(RUSAGE_THREAD, &after);
                faults.append(double(after.ru_minflt - before.ru_minflt));
            }));
            std::printf("  %2d MB  %8.2f ms  %6.3f ms per MB  (page faults: median %.0f)\n", size,
                        ms, ms * 1e6 / double(body.size()), medianMs(faults));
        }
    }
    std::printf("bytes -> text -> JSON -> models (thread CPU time)\n");
    row("page of 20 hits", pageOf(20, mb), repetitions, readAnswer);
    row("page of 20 hits, no charset (Latin-1)", pageOf(20, mb), repetitions, readAnswerLatin1);
    row("1,000 hits of 1 KB", pageOf(1000, mb), repetitions, readAnswer);
    row("10,000 hits of 100 bytes", pageOf(10000, mb), repetitions, readAnswer);
    row("header object of 100,000 members", answer(hit(0, "x"), manyMembers(100000)), repetitions,
        readAnswer);
    row("hit of 70,000 extra members",
        answer(hit(0, "x", "," + manyMembers(70000).mid(1).chopped(1))), repetitions, readAnswer);
    // Keys that share one value of the standard library's string hash, beside
    // plain keys of the same length and number: the same bytes to read.
    for (int keys : {10000, 60000}) {
        const QByteArray count = QByteArray::number(keys / 1000) + ",000";
        row(("header object of " + count + " keys crafted to collide").constData(),
            answer(hit(0, "x"), colliding_keys::object(keys)), repetitions, readAnswer);
        row(("header object of " + count + " plain keys, same size").constData(),
            answer(hit(0, "x"), colliding_keys::plainObject(keys)), repetitions, readAnswer);
    }
    row("array nested 500,000 deep (refused at 1,000)",
        answer(hit(0, "x"), QByteArray(500000, '[') + QByteArray(500000, ']')), repetitions,
        readAnswer);
    {
        QByteArray numbers = "[";
        for (int i = 0; numbers.size() < mb; ++i)
            numbers += QByteArray::number(i * 7919) + ".5e3,";
        numbers += "0]";
        row("header of 1 MB of numbers", answer(hit(0, "x"), "{\"n\":" + numbers + "}"),
            repetitions, readAnswer);
    }
    {
        QByteArray escapes;
        while (escapes.size() < mb)
            escapes += "\\u00e9\\ud83d\\ude00\\n";
        row("one text of escapes",
            pageOf(1, 0).replace("\"obj_cont_t\":\"", "\"obj_cont_t\":\"" + escapes), repetitions,
            readAnswer);
    }
    row("guide list of 1 MB", guideList(mb), repetitions, readGuides);
    row("guide list of 1 MB, parseJson only", guideList(mb), repetitions,
        [](const QByteArray &body) { (void)orvet::json::parseValue(body); });
    {
        QByteArray list = "{";
        for (int i = 0; i < 100000; ++i)
            list += (i ? ",\"G" : "\"G") + QByteArray::number(i) + "\":{}";
        row("guide list of 100,000 empty guides", list + "}", repetitions, readGuides);
        row("guide list of 100,000 empty guides, parseJson only", list + "}", repetitions,
            [](const QByteArray &body) { (void)orvet::json::parseValue(body); });
    }

    if (!onlyRows.isEmpty())
        return 0;
    std::printf("nlohmann::ordered_json::parse alone, for comparison (parseJson: the reader, whole "
                "values)\n");
    for (int members : {1000, 10000, 20000}) {
        const QByteArray object = manyMembers(members);
        const std::string text = object.toStdString();
        std::printf("  object of %6d members  ordered_json %9.2f ms   parseJson %7.2f ms\n",
                    members,
                    medianMs(measure(3, [&] { (void)nlohmann::ordered_json::parse(text); })),
                    medianMs(measure(3, [&] { (void)orvet::json::parseValue(object); })));
    }
    return 0;
}
