// What showing one long hit costs: cleanText, highlightMatches and the styled
// text of the runs, on about 1 MB of French text with a five-word query (and,
// for comparison, the two reference decoders on the same text).
//
//   bench_highlight [megabytes] [repetitions]

#include "core/html_entities.h"
#include "reader/text_highlight.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Sentences of a procedure text, with what such texts carry: accents,
// ligatures, typographic quotes, references, line breaks and tabs.
const char16_t *const kSentences[] = {
    u"Les congés payés sont acquis à raison de deux jours et demi ouvrables par mois de "
    u"travail effectif.",
    u"L&rsquo;employeur fixe l&rsquo;ordre des départs après avis du comité social et "
    u"économique&nbsp;; la durée du congé principal ne peut excéder vingt-quatre jours.",
    u"Le salarié qui tombe malade pendant ses congés bénéficie du maintien de sa "
    u"rémunération dans les conditions prévues à l’article 12.",
    u"Main-d’œuvre, cœur de métier &amp; sécurité : « la prévention reste l’affaire de "
    u"tous » &ndash; voir la fiche procédure n°&nbsp;4.",
    u"Pour toute question relative à la paie, à l&#39;indemnité de fin de contrat ou au "
    u"compte épargne-temps, contactez le service des ressources humaines&hellip;",
    u"\n\tArticle 3 &ndash; Durée du travail\r\n",
    u"La période de référence court du 1er juin de l'année précédente au 31 mai de "
    u"l'année en cours ; elle peut être modifiée par accord d’entreprise.",
    u"Les jours fériés chômés, les absences pour maladie professionnelle et le congé de "
    u"maternité sont assimilés à du travail effectif.",
};

QString frenchText(qsizetype minimumSize)
{
    QString text;
    text.reserve(minimumSize + 512);
    for (unsigned i = 0; text.size() < minimumSize; ++i) {
        // A fixed pseudo-random order, so that runs compare.
        const unsigned pick = (i * 2654435761u) >> 29;
        text += QStringView(kSentences[pick % std::size(kSentences)]);
        text += (i % 7 == 6) ? u"\n\n" : u" ";
    }
    return text;
}

double medianMs(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double minMs(const QList<double> &samples)
{
    return *std::min_element(samples.begin(), samples.end());
}

void report(const char *what, const QList<double> &samples)
{
    std::printf("  %-34s median %8.2f ms   min %8.2f ms\n", what, medianMs(samples),
                minMs(samples));
}

QList<double> measure(int repetitions, const std::function<void()> &work)
{
    QList<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return samples;
}

// Resident memory of the process, from /proc (0 elsewhere).
double residentMegabytes()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long pages = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? double(resident) * 4096 / 1e6 : 0;
}

} // namespace

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double megabytes = args.size() > 1 ? args[1].toDouble() : 1.0;
    const int repetitions = args.size() > 2 ? args[2].toInt() : 15;

    // Every code point folded once, as texts of many scripts would, before
    // anything else runs: the folding keeps only what it learnt of Latin
    // letters, so the process must not grow with this.
    {
        const double before = residentMegabytes();
        QString all;
        for (char32_t c = 0x80; c < 0x110000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t one[] = {c};
            all += QString::fromUcs4(one, 1);
            if (all.size() > 4096) {
                (void)orvet::foldAccents(all);
                all.clear();
            }
        }
        (void)orvet::foldAccents(all);
        std::printf("folding U+0080..U+10FFFF once: resident %.1f MB before, %.1f MB after\n",
                    before, residentMegabytes());
    }
    // 1 MB of UTF-8, the size a server would send.
    const QString text = frenchText(qsizetype(megabytes * 1'000'000 / 1.03));
    std::printf("text: %lld UTF-16 units, %lld bytes of UTF-8\n", qlonglong(text.size()),
                qlonglong(text.toUtf8().size()));

    {
        QElapsedTimer timer;
        timer.start();
        const QString cleaned = orvet::cleanText(text);
        std::printf("first cleanText (ICU set-up included): %.2f ms\n",
                    double(timer.nsecsElapsed()) / 1e6);
    }

    std::printf("decodeHtmlEntities (full set)       median %8.2f ms\n",
                medianMs(measure(repetitions, [&] { (void)orvet::decodeHtmlEntities(text); })));
    std::printf(
        "decodeBasicHtmlEntities             median %8.2f ms\n",
        medianMs(measure(repetitions, [&] { (void)orvet::decodeBasicHtmlEntities(text); })));

    const QString queries[] = {u"congés payés durée travail salarié"_s, u"de la le et les"_s};
    for (const QString &query : queries) {
        std::printf("query \"%s\"\n", qPrintable(query));
        QList<orvet::StyledRun> runs;
        QString styled;
        report("cleanText", measure(repetitions, [&] { (void)orvet::cleanText(text); }));
        report("highlightMatches (cleans too)",
               measure(repetitions, [&] { runs = orvet::highlightMatches(text, query); }));
        report("toStyledText", measure(repetitions, [&] { styled = orvet::toStyledText(runs); }));
        report("all three", measure(repetitions, [&] {
                   styled = orvet::toStyledText(orvet::highlightMatches(text, query));
               }));
        const auto highlighted = std::count_if(runs.cbegin(), runs.cend(),
                                               [](const auto &run) { return run.highlighted; });
        std::printf("  %lld runs, %lld highlighted, styled text %lld units\n",
                    qlonglong(runs.size()), qlonglong(highlighted), qlonglong(styled.size()));
    }

    return 0;
}
