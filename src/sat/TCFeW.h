#pragma once

#include "dfe/assinatura/TSignature.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/texto/TGerador.h"

#include <QString>

namespace kivo {

class TCFe;
namespace cfe {
struct TDetCollectionItem;
}

// Options of the CF-e writers.
struct TCFeWOpcoes {
    bool AjustarTagNro = true;
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    TTagAssinatura GerarTagAssinatura = TTagAssinatura::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
};

// Writes a CF-e as the SAT layout: the full document (as the device signs it) or only the tags the
// application supplies in the sale data. Rule breaches become alerts; the document is written whole.
class TCFeW {
public:
    explicit TCFeW(TCFe &AOwner);

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFe &CFe;
    TCFeWOpcoes Opcoes;

    // True when no alert was raised. The XML declaration is not written here.
    bool GerarXml(bool apenasTagsAplicacao);
    QString ObterNomeArquivo() const;
    // Appends the document's Signature element when the option asks for it (its URI becomes the
    // key's digits): every signature value present, or none, or always, or never.
    static void AnexarAssinatura(TSignature &s, TTagAssinatura quando, const QString &ID, TGerador &gerador);

private:
    bool versao(double minima) const;
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    void GerarEntrega();
    void GerarDet(cfe::TDetCollectionItem &item);
    void GerarProd(cfe::TDetCollectionItem &item);
    void GerarImposto(const cfe::TDetCollectionItem &item);
    void GerarICMS(const cfe::TDetCollectionItem &item);
    void GerarPIS(const cfe::TDetCollectionItem &item);
    void GerarCOFINS(const cfe::TDetCollectionItem &item);
    void GerarISSQN(const cfe::TDetCollectionItem &item);
    void GerarTotal();
    void GerarPgto();
    void GerarInfAdic();
    void GerarObsFisco(const QString &idGrupo, const QString &idItem, const QString &idTexto, bool dentroDeInfAdic);
    void GerarAssinatura();
};

}  // namespace kivo
