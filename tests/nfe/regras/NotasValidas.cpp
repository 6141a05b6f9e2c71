/*
 * Prepares notes that pass the business rules, then runs those rules and returns the failures as
 * lines. A note is filled first, altered if needed, and its environment built from it last, since
 * the clock derives from the emission time. Changing a field that enters the access key calls for
 * rebuilding the key before validation.
 */
#include "NotasValidas.h"

#include "FixturesNFe.h"

#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/model/TNFeW.h"
#include "nfe/regras/RegrasNegocioNFe.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo::teste {

namespace {

// The model fixtures' issuer registration is a placeholder; the checkout takes the company's.
void inscricaoDoEmitente(TNFe &nfe) { nfe.Emit.IE = u"110.042.490.114"_s; }

// The XML itself is dropped; the call serves for what the writer changes in the note, so the fills
// come before it.
void escrever(TNFe &nfe)
{
    TNFeW escritor(nfe);
    escritor.GerarXml();
}

}  // namespace

void NFCeValida(TNFe &nfe)
{
    PreencherNFCe(nfe);
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    inscricaoDoEmitente(nfe);
    escrever(nfe);
}

void NFeValida(TNFe &nfe)
{
    PreencherNFe55(nfe);
    nfe.Transp.veicTransp = TveicTransp();
    inscricaoDoEmitente(nfe);
    escrever(nfe);
}

void Rechavear(TNFe &nfe)
{
    const TIde &ide = nfe.Ide;
    nfe.infNFe.ID = u"NFe"_s + MontarChaveAcesso(ide.cUF, nfe.Emit.CNPJCPF, ide.serie, ide.dEmi, ide.nNF,
                                                   TipoEmissaoParaTexto(ide.tpEmis).toInt(), ide.cNF, ide.modelo);
}

// Copied once: a later change to dEmi leaves this clock behind. Emission at 10:00:00 gives
// 10:01:00.
AmbienteRegras::AmbienteRegras(const TNFe &nfe) : ambiente(nfe.Ide.tpAmb), agora(nfe.Ide.dEmi.addSecs(60)) {}

QStringList Falhas(const TNFe &nfe, const AmbienteRegras &a)
{
    const QDateTime agora = a.agora;
    RegrasNegocioNFe regras(nfe, a.ambiente, a.ufCodigo, a.formaEmissao, [agora] { return agora; });
    regras.setUFsSemEntregaDomicilio(a.ufsSemEntrega);
    const bool valida = regras.ValidarRegrasdeNegocios();
    const QString texto = regras.ErroRegrasdeNegocios();
    if (valida) {
        EXPECT_TRUE(texto.isEmpty());
        return {u"<sem erros>"_s};
    }
    const QString cabecalho = u"Erro(s) nas Regras de negócios da nota: "_s + QString::number(nfe.Ide.nNF) + u"\r\n"_s;
    // EXPECT does not stop the function, so on a wrong heading the cut below still goes by length.
    EXPECT_TRUE(texto.startsWith(cabecalho)) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(u"\r\n"_s)) << texto.toStdString();
    // The closing line end leaves an empty last piece: "A\r\nB\r\n" splits into A, B and "", and
    // removeLast drops the "".
    QStringList linhas = texto.mid(cabecalho.size()).split(u"\r\n"_s);
    linhas.removeLast();
    return linhas;
}

}  // namespace kivo::teste
