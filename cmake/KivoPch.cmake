# kivo_precompile_headers(<target> WIDGETS|TEST)
# Precompiles the Qt and standard headers most of the target's files include: WIDGETS for the
# libraries with screens, TEST for the test programs. Only a build-time aid: every file still
# includes what it uses. (The libraries on Qt Core alone compile no faster with one.)
#
# Each set is compiled once, by a target of its own, and reused by every target that asks for it:
# a precompiled header weighs some 200 MB on disk. The target that compiles a set has only the
# definitions all its users share (the Qt modules every screen library links, the tests' source and
# build folders); a user's further definitions (the paths of a test's peers, other Qt modules) do
# not reach the headers of the set.
set(KIVO_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QMap> <QString> <QStringList>
  <QVariant> <functional> <map> <memory> <optional> <stdexcept> <utility> <vector>)
set(KIVO_PCH_WIDGETS ${KIVO_PCH_CORE}
  <QApplication> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QSqlDatabase> <QSqlQuery>
  <QTableView> <QTimer> <QVBoxLayout> <QWidget>)
# Tests link Widgets only where they test screens: theirs is the Core set.
set(KIVO_PCH_TEST ${KIVO_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)

function(kivo_pch_target kind)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/kivo_pch_${kind}.cpp" CONTENT "")
  add_library(kivo_pch_${kind} OBJECT "${CMAKE_BINARY_DIR}/kivo_pch_${kind}.cpp")
  target_link_libraries(kivo_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(kivo_pch_${kind} PRIVATE ${KIVO_PCH_${kind}})
  set_target_properties(kivo_pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()

if(NOT KIVO_NO_PCH)
  kivo_pch_target(WIDGETS Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::Svg)
  if(KIVO_BUILD_TESTS)
    kivo_pch_target(TEST Qt6::Core GTest::gtest)
    target_compile_definitions(kivo_pch_TEST PRIVATE
      KIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      KIVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
endif()

function(kivo_precompile_headers target kind)
  if(NOT KIVO_NO_PCH)
    target_precompile_headers(${target} REUSE_FROM kivo_pch_${kind})
  endif()
endfunction()
