#pragma once

// Bodies in Content-Encoding "gzip" (or "deflate": the zlib format) for the
// tests, built with zlib: a small answer, or a decompression bomb made of one
// piece repeated, which costs the compression of that piece only however far
// it inflates.

#include <QByteArray>
#include <zlib.h>

namespace gzip_body {

// The gzip member of one piece repeated, in parts that can be sent one after
// the other: `start` (the header and the first piece), `again` as many times
// as the piece repeats after the first, then end(times). Each piece is
// deflated on its own (a full flush clears the history), so its bytes repeat
// as they are and the whole stream is valid, trailer included.
enum class Wrapper
{
    Gzip,
    Zlib, // what HTTP calls "deflate"
};

struct Stream
{
    Wrapper wrapper = Wrapper::Gzip;
    QByteArray start;
    QByteArray again;
    QByteArray last; // the final, empty block
    QByteArray piece;

    // The final block and the trailer of `times` pieces in all.
    [[nodiscard]] QByteArray end(int times) const
    {
        if (wrapper == Wrapper::Zlib) {
            const uLong pieceSum =
                adler32(1, reinterpret_cast<const Bytef *>(piece.constData()), uInt(piece.size()));
            uLong sum = pieceSum;
            for (int i = 1; i < times; ++i)
                sum = adler32_combine(sum, pieceSum, z_off_t(piece.size()));
            QByteArray bytes = last;
            for (int shift = 24; shift >= 0; shift -= 8) // big-endian
                bytes += char((sum >> shift) & 0xff);
            return bytes;
        }
        const uLong pieceCrc =
            crc32(0, reinterpret_cast<const Bytef *>(piece.constData()), uInt(piece.size()));
        uLong crc = pieceCrc;
        for (int i = 1; i < times; ++i)
            crc = crc32_combine(crc, pieceCrc, z_off_t(piece.size()));
        QByteArray bytes = last;
        const quint32 size = quint32(quint64(piece.size()) * quint64(times));
        for (const quint32 word : {quint32(crc), size})
            for (int shift = 0; shift < 32; shift += 8)
                bytes += char((word >> shift) & 0xff);
        return bytes;
    }
};

inline Stream stream(const QByteArray &piece, Wrapper wrapper = Wrapper::Gzip)
{
    Stream parts;
    parts.wrapper = wrapper;
    parts.piece = piece;
    z_stream zlib{};
    // 15 + 16: a gzip wrapper rather than zlib's.
    const int windowBits = wrapper == Wrapper::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&zlib, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return parts;
    const auto run = [&zlib](const QByteArray &input, int flush) {
        QByteArray output;
        zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        zlib.avail_in = uInt(input.size());
        char buffer[64 * 1024];
        do {
            zlib.next_out = reinterpret_cast<Bytef *>(buffer);
            zlib.avail_out = sizeof buffer;
            deflate(&zlib, flush);
            output.append(buffer, qsizetype(sizeof buffer - zlib.avail_out));
        } while (zlib.avail_out == 0);
        return output;
    };
    parts.start = run(piece, Z_FULL_FLUSH);
    parts.again = run(piece, Z_FULL_FLUSH);
    parts.last = run({}, Z_FINISH);
    // zlib's trailer counts two pieces: end() writes the real one.
    parts.last.chop(wrapper == Wrapper::Gzip ? 8 : 4);
    deflateEnd(&zlib);
    return parts;
}

// The whole body of `piece` repeated `times` times.
inline QByteArray repeated(const QByteArray &piece, int times, Wrapper wrapper = Wrapper::Gzip)
{
    const Stream parts = stream(piece, wrapper);
    QByteArray body = parts.start;
    body.reserve(parts.start.size() + parts.again.size() * (times - 1) + parts.last.size() + 8);
    for (int i = 1; i < times; ++i)
        body += parts.again;
    return body + parts.end(times);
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
