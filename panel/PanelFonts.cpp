#include "PanelFonts.h"

#include <QStringList>

QFont ArialFont(int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont SansSerifFont(int pixelHeight)
{
    QFont font = ArialFont(pixelHeight);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    return font;
}
