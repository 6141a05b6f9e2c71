#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace kivo {

// Qt's own texts (the print, file and colour dialogs, the standard buttons) in the program's
// language: Qt's Brazilian Portuguese translations, from the folder where the system keeps them
// (Debian's qt6-translations-l10n).
class TraducaoQt {
public:
    // Installs them on the application (which owns the translator); nullptr when the system has
    // no such file (the texts then stay in English).
    static QTranslator *instala(QCoreApplication &app);
    // The file it loads: <Qt's translations folder>/qtbase_pt_BR.qm.
    static QString arquivo();
};

}  // namespace kivo
