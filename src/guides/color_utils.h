#pragma once

#include <QColor>
#include <QString>

namespace orvet {

class HexColor
{
public:
    // The colour written as hexadecimal text: "#RRGGBB" or "RRGGBB" are made
    // opaque, anything else is read as it stands (so "#FFF" is 0x00000FFF,
    // fully transparent, and "#801E88E5" keeps its alpha). Only the first "#"
    // is dropped, and only the low 32 bits of the number are kept. Throws
    // std::invalid_argument when what remains is not a hexadecimal number.
    static QColor fromHex(const QString &text);
};

} // namespace orvet
