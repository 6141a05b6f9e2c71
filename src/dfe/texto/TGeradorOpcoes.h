#pragma once

#include <QChar>
#include <QString>

namespace kivo {

// Options of the text XML writer, with their defaults.
struct TGeradorOpcoes {
    bool SomenteValidar = false;  // compute the alerts only, write nothing
    bool RetirarEspacos = true;   // collapse runs of blanks in text content
    bool RetirarAcentos = true;   // replace accented letters in text content
    bool IdentarXML = false;      // one element per line, indented
    int TamanhoIdentacao = 3;     // blanks per indentation level
    bool SuprimirDecimais = false;  // write integral decimal values without decimals
    bool TagVaziaNoFormatoResumido = true;  // <tag/> instead of <tag></tag>
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QChar DecimalChar = QLatin1Char('.');
    QString QuebraLinha;          // what a line break inside text content becomes
    int FNivelIdentacao = 0;      // current indentation level, moved by wGrupo
};

}  // namespace kivo
