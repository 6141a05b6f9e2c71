#pragma once

// Readable failure messages for Qt texts and money in these tests.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &texto, std::ostream *saida) { *saida << '"' << texto.toStdString() << '"'; }

inline void PrintTo(const QStringList &lista, std::ostream *saida)
{
    *saida << '{';
    for (qsizetype i = 0; i < lista.size(); ++i)
        *saida << (i ? ",\n  " : "\n  ") << '"' << lista.at(i).toStdString() << '"';
    *saida << " }";
}
