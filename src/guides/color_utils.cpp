#include "guides/color_utils.h"

#include <stdexcept>

namespace orvet {

QColor HexColor::fromHex(const QString &text)
{
    QString buffer;
    // The length is the one of the text as given, "#" included.
    if (text.size() == 6 || text.size() == 7)
        buffer += QLatin1String("ff");
    QString digits = text;
    if (const qsizetype hash = digits.indexOf(u'#'); hash >= 0)
        digits.remove(hash, 1);
    buffer += digits;

    if (buffer.isEmpty())
        throw std::invalid_argument("not a hexadecimal colour: \"" + text.toStdString() + '"');
    // Digit by digit, so that a longer number simply keeps its low 32 bits.
    quint32 argb = 0;
    for (const QChar c : std::as_const(buffer)) {
        const char16_t u = c.unicode();
        quint32 digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            throw std::invalid_argument("not a hexadecimal colour: \"" + text.toStdString() + '"');
        argb = (argb << 4) | digit;
    }
    return QColor::fromRgba(argb);
}

} // namespace orvet
