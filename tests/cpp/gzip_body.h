#pragma once

// Bodies in Content-Encoding "gzip" for the tests, built with zlib: a small
// answer, or a decompression bomb made of one piece repeated, which costs the
// compression of that piece only however far it inflates.

#include <QByteArray>
#include <zlib.h>

namespace gzip_body {

// The gzip member of `piece` repeated `times` times. Each piece is deflated
// on its own (a full flush clears the history), so its bytes repeat as they
// are and the whole stream stays valid, trailer included.
inline QByteArray repeated(const QByteArray &piece, int times)
{
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than zlib's.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const auto run = [&stream](const QByteArray &input, int flush) {
        QByteArray output;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        stream.avail_in = uInt(input.size());
        char buffer[64 * 1024];
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            output.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        return output;
    };
    // The header comes out with the first piece; the pieces after it are
    // the same bytes as the second.
    const QByteArray first = run(piece, Z_FULL_FLUSH);
    const QByteArray again = run(piece, Z_FULL_FLUSH);
    stream.next_in = nullptr;
    stream.avail_in = 0;
    QByteArray end;
    char buffer[64];
    stream.next_out = reinterpret_cast<Bytef *>(buffer);
    stream.avail_out = sizeof buffer;
    deflate(&stream, Z_FINISH); // the last block; the trailer is rewritten below
    end.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    deflateEnd(&stream);
    end.chop(8);

    QByteArray body = first;
    body.reserve(first.size() + again.size() * (times - 1) + end.size() + 8);
    for (int i = 1; i < times; ++i)
        body += again;
    body += end;

    const uLong pieceCrc =
        crc32(0, reinterpret_cast<const Bytef *>(piece.constData()), uInt(piece.size()));
    uLong crc = pieceCrc;
    for (int i = 1; i < times; ++i)
        crc = crc32_combine(crc, pieceCrc, z_off_t(piece.size()));
    const quint32 size = quint32(quint64(piece.size()) * quint64(times));
    for (const quint32 word : {quint32(crc), size})
        for (int shift = 0; shift < 32; shift += 8)
            body += char((word >> shift) & 0xff);
    return body;
}

inline QByteArray of(const QByteArray &data)
{
    return repeated(data, 1);
}

// A piece that deflates about 20 to 1: spaces with one pseudo-random
// letter in every 24 bytes. Well under what a network layer's guard against
// decompression bombs refuses on sight (Qt's: more than 40 to 1).
inline QByteArray plausiblePiece(qsizetype size = 1024 * 1024)
{
    QByteArray piece(size, ' ');
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; i += 24) {
        state = state * 1103515245u + 12345u;
        piece[i] = char('a' + (state >> 16) % 26);
    }
    return piece;
}

} // namespace gzip_body
