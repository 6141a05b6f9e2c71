# kivo_precompile_headers(<target> WIDGETS|TEST)
# Precompiles the Qt and standard headers most of the target's files include: WIDGETS for the
# libraries with screens, TEST for the test executables. Only a build-time aid: every file still
# includes what it uses. (The libraries on Qt Core alone compile no faster with one.)
set(KIVO_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QMap> <QString> <QStringList>
  <QVariant> <functional> <map> <memory> <optional> <stdexcept> <utility> <vector>)
set(KIVO_PCH_WIDGETS ${KIVO_PCH_CORE}
  <QApplication> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QSqlDatabase> <QSqlQuery>
  <QTableView> <QTimer> <QVBoxLayout> <QWidget>)
# Tests link Widgets only where they test screens: theirs is the Core set.
set(KIVO_PCH_TEST ${KIVO_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)

function(kivo_precompile_headers target kind)
  if(KIVO_NO_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${KIVO_PCH_${kind}})
endfunction()
