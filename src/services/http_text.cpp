/*
 * Fetches a URL with an optional time limit and decodes the body by its declared character set.
 * getText awaits the reply, records status and error, and passes a body received without error to
 * decodeBody, which relies on charsetOf.
 */
#include "services/http_text.h"

#include <QCoroNetworkReply>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

namespace orvet::http_text {

QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type, so parameters start at 1. For text/html; Charset="UTF-8" the
    // result is utf-8, and the first charset parameter wins.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    QStringDecoder decoder;
    // Stateless makes a multi-byte sequence cut off at the end of the body an error instead of
    // state kept for a next call.
    if (!charset.isEmpty())
        decoder = QStringDecoder(charset.constData(), QStringConverter::Flag::Stateless);
    // True both when no charset was named and when the name is unknown. Latin-1 maps every byte,
    // so this fallback cannot fail to decode.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);

    // The conversion to QString is what runs the decoder, so it must come before hasError().
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QCoro::Task<TextReply> getText(QNetworkAccessManager &manager, QNetworkRequest request,
                               std::chrono::milliseconds timeout)
{
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(manager.get(request),
                                                                          [](QNetworkReply *r) {
                                                                              r->disconnect();
                                                                              r->deleteLater();
                                                                          });

    TextReply result;
    // Declared after `result` and `reply`, so it is destroyed first and its handler cannot run
    // once they are gone.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&result, r = reply.get()] {
        result.timedOut = true;
        // Aborting finishes the reply, which resumes the co_await below.
        r->abort();
    });
    // Zero, the default, means no limit.
    if (timeout.count() > 0)
        deadline.start(timeout);
    co_await reply.get();
    deadline.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.complete = reply->error() == QNetworkReply::NoError;
    result.errorString = reply->errorString();
    if (result.status != 0 && result.complete)
        result.text = decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
    co_return result;
}

} // namespace orvet::http_text
