#pragma once

#include "dfe/texto/TGeradorOpcoes.h"
#include "dfe/texto/TTipoCampo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kivo {

enum class TFormatoGravacao : quint8 { fgXML, fgTXT };

// The text XML writer every fiscal document writer stands on: it appends groups and typed fields in
// call order, formats each value as the national layouts require, and collects readable alerts instead
// of refusing content. The same calls can fill a pipe-separated TXT layout (gtNivel, gtCampo,
// gtAjustarRegistros), idle while LayoutArquivoTXT is empty: a field fills the records of the group it is
// written in (the enclosing group again once a sub-group has closed), and only those its group's own
// opening brought in, never a record an earlier element of a repeated group left unfilled. A "|"
// inside a value, which would split the record, is written to the TXT as a blank, with an alert.
//
// Values of wCampo: text as QString; integers as int/qint64; decimals as kivo::Decimal or
// kivo::Currency (formatted from the exact value; a double is accepted and read as its shortest
// decimal text); dates and times as QDate, QDateTime or QTime (a null value or 30/12/1899 is empty).
class TGerador {
public:
    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QString IDNivel;
    QStringList ListaDeAlertas;
    QStringList LayoutArquivoTXT;
    TGeradorOpcoes Opcoes;
    QString Prefixo;

    // Tag beginnings, each preceded by "|" and the list closed by "|": groups kept out of the alert
    // path, and groups that do not change the indentation.
    QString FIgnorarTagNivel;
    QString FIgnorarTagIdentacao;
    // The path of the open groups, shown in alerts.
    QString FTagNivel;

    // A group start ("emit", "det nItem=\"1\"") or end ("/emit").
    void wGrupo(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    // One field: ocorrencias 1 required, 0 optional, below 0 skipped altogether.
    void wCampo(TTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                const QVariant &valor, const QString &Descricao = QString(), bool ParseTextoXML = true,
                const QString &Atributo = QString());
    // A "CNPJ" or a "CPF" element, chosen by the number of digits.
    void wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio,
                       bool PreencheZeros);
    // The CNPJ or CPF of a party in Brazil (cPais 1058), an empty element for a foreign one.
    void wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(const QString &ID, const QString &CPF, int cPais, bool obrigatorio);
    void wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    void wTexto(const QString &Texto);
    // Writes the XML or the TXT text, as UTF-8, followed by a line break; raises ENexoDFeException
    // when the file cannot be written.
    bool SalvarArquivo(const QString &CaminhoArquivo, TFormatoGravacao FormatoGravacao = TFormatoGravacao::fgXML);

    void gtNivel(const QString &ID);
    // True when the value filled a record.
    bool gtCampo(const QString &Tag, const QString &ConteudoProcessado);
    void gtAjustarRegistros(const QString &ID);

private:
    struct NivelTXT {
        QString id;
        qsizetype inicio = 0;  // the first line of ArquivoFormatoTXT this opening brought in
    };
    QList<NivelTXT> m_niveisTXT;

    bool ignorada(const QString &listaIgnorar, const QString &textoTag) const;
    QString identacao() const;
    void escrever(const QString &linha);
};

}  // namespace kivo
