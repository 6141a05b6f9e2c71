/*
 * Holds the font settings of the A4 forms and turns them into values ready for use: a family name
 * for the chosen font, and an address size that falls back to 7.
 */
#pragma once

#include <QString>

namespace kivo {

enum class TNomeFonte : quint8 { nfTimesNewRoman, nfCourierNew, nfArial };

// Font settings of the A4 DANFE forms.
class TFonte {
public:
    TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;  // 0 or less: 7
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;

    QString Familia() const
    {
        switch (Nome) {
        case TNomeFonte::nfCourierNew:
            return QStringLiteral("Courier New");
        case TNomeFonte::nfArial:
            return QStringLiteral("Arial");
        case TNomeFonte::nfTimesNewRoman:
            break;
        }
        // Stands after the switch so that a value outside the enum also gets a family.
        return QStringLiteral("Times New Roman");
    }
    int TamanhoEndereco() const { return TamanhoFonteEndereco > 0 ? TamanhoFonteEndereco : 7; }
};

}  // namespace kivo
