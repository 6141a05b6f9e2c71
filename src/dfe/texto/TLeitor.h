#pragma once

#include "dfe/texto/TTipoCampo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class QIODevice;

namespace kivo {

// The text XML reader of the fiscal document readers: it narrows the text to a group (rExtrai) and
// reads the typed fields (rCampo) and attributes (rAtributo) of the current group by searching the
// text, without building a tree.
//
// rCampo answers: tcStr and tcEsp a QString; tcInt an int and tcInt64 a qint64 (0 when empty);
// the decimal kinds a kivo::Decimal (0 when empty or not a number); tcDat, tcDatCFe, tcDatVcto and
// tcDatBol a QDate, tcDatHor and tcDatHorCFe a QDateTime, tcHor and tcHorCFe a QTime (null when
// empty). A malformed date or time raises ENexoDFeException.
class TLeitor {
public:
    TLeitor();

    QString Arquivo;
    QString Grupo;
    // Decimal fields hold digits without separator, the last places being the decimals.
    bool FloatIsIntString = false;

    // Loads a file (UTF-8, UTF-16 with its BOM, or Windows-1252) into Arquivo, each line followed by
    // CR LF; raises ENexoDFeException when the file cannot be read.
    bool CarregarArquivo(const QString &CaminhoArquivo);
    bool CarregarArquivo(QIODevice &Stream);

    // The item-th group TagInicio ... TagFim (TagInicio when TagFim is blank) of the text of level
    // nivel - 1; stored at level nivel (1 to 10) and in Grupo. Empty when absent.
    QString rExtrai(int nivel, const QString &TagInicio, QString TagFim = QString(), int item = 1);
    // A field of Grupo; with TAGparada, only when it comes before that tag.
    QVariant rCampo(TTipoCampo Tipo, const QString &TAG, const QString &TAGparada = QString());
    // The CNPJ of Grupo, or its CPF when there is no CNPJ.
    QString rCampoCNPJCPF(const QString &TAGparada = QString());
    // An attribute value of Grupo, searched from the text Tag on when given.
    QVariant rAtributo(const QString &Atributo, const QString &Tag = QString());

    // 1-based position of the last occurrence of SubStr in S; 0 when there is none.
    static int PosLast(const QString &SubStr, const QString &S);

    void GroupStore();
    // Grupo := the last stored group (removed from the store with ARemoveLast); Arquivo when none.
    void GroupRestore(bool ARemoveLast = true);

private:
    std::array<QString, 11> m_niveis;
    QStringList m_grupos;
};

}  // namespace kivo
