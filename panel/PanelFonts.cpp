#include "PanelFonts.h"

#include <QStringList>

// Family names are made on the heap: Qt's font cache keeps the strings it is
// given, and literal data would vanish with the module when the host unloads it.
static QStringList Families(std::initializer_list<const char*> names)
{
    QStringList families;
    for (const char* name : names)
        families.append(QString::fromLatin1(name));
    return families;
}

QFont ArialFont(int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(Families({"Arial", "Liberation Sans"}));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont SansSerifFont(int pixelHeight)
{
    QFont font = ArialFont(pixelHeight);
    font.setFamilies(Families({"MS Sans Serif", "Arial", "Liberation Sans"}));
    return font;
}
