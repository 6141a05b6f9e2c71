/*
 * Loads Qt's Brazilian Portuguese texts from Qt's translations folder and installs them on the
 * application.
 */
#include "platform/dialogs/TraducaoQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace kivo {

QString TraducaoQt::arquivo()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_pt_BR.qm"));
}

QTranslator *TraducaoQt::instala(QCoreApplication &app)
{
    auto *tradutor = new QTranslator(&app);
    // Loaded before it is installed, so a failed one is deleted without ever having been in use.
    if (!tradutor->load(arquivo())) {
        delete tradutor;
        return nullptr;
    }
    app.installTranslator(tradutor);
    return tradutor;
}

}  // namespace kivo
