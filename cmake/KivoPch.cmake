# kivo_precompile_headers(<target> WIDGETS)
# Precompiles the Qt and standard headers most of the target's files include, for the larger
# libraries with screens. Only a build-time aid: every file still includes what it uses. Each
# precompiled header weighs some 200 MB on disk and takes as long as a few files to build, so the
# test executables (two dozen, each with defines of its own), the small libraries and those on
# Qt Core alone, which would gain little, have none.
set(KIVO_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QMap> <QString> <QStringList>
  <QVariant> <functional> <map> <memory> <optional> <stdexcept> <utility> <vector>)
set(KIVO_PCH_WIDGETS ${KIVO_PCH_CORE}
  <QApplication> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QSqlDatabase> <QSqlQuery>
  <QTableView> <QTimer> <QVBoxLayout> <QWidget>)

function(kivo_precompile_headers target kind)
  if(KIVO_NO_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${KIVO_PCH_${kind}})
endfunction()
