/*
 * Serves as the base of the printed-note reports: it keeps the link with the component, refuses
 * print operations that a derived report does not supply, and prepares the texts and amounts to be
 * printed. The link runs both ways and is kept in step by setNexoNFe and the destructor. The
 * formatting methods read the note and the report's option fields and change neither, so a derived
 * report may call them in any order. Item positions count from 0, and one out of range yields an
 * empty text or zero instead of an error.
 */
#include "nfe/transmission/TNexoDFeDANFeReport.h"

#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "dfe/conf/TConfiguracoesNFe.h"

#include "dfe/tabelas/CodigosTributarios.h"
#include "nfe/model/DescricoesNFe.h"
#include "nfe/model/TNFe.h"
#include "platform/money/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoDFeDANFeReport::TNexoDFeDANFeReport(QObject *AOwner) : TNexoDFeReport(AOwner) {}

TNexoDFeDANFeReport::~TNexoDFeDANFeReport()
{
    // The component's pointer is cleared directly, not through setDANFE, so no setter has to work
    // with an object already being destroyed. A component that has since taken another report is
    // left alone.
    if (TNexoNFe *nexo = NexoNFe(); nexo != nullptr && nexo->DANFE() == this)
        nexo->m_danfe = nullptr;
}

// The cast is unchecked: m_nexoNFe has to hold a TNexoNFe or null, and setNexoNFe stores nothing
// else.
TNexoNFe *TNexoDFeDANFeReport::NexoNFe() const { return static_cast<TNexoNFe *>(m_nexoNFe.data()); }

void TNexoDFeDANFeReport::setNexoNFe(TNexoNFe *valor)
{
    TNexoNFe *antigo = NexoNFe();
    if (antigo == valor)
        return;
    // Stored before either component is told. If setDANFE calls back here with the same value, the
    // test above returns at once and the two setters do not call each other without end.
    m_nexoNFe = valor;
    // Moving from one component to another releases the old one first, and just if it still points
    // to this report.
    if (antigo != nullptr && antigo->DANFE() == this)
        antigo->setDANFE(nullptr);
    if (valor != nullptr && valor->DANFE() != this)
        valor->setDANFE(this);
}

void TNexoDFeDANFeReport::NaoImplementado(const QString &operacao) const
{
    const QString classe = QString::fromLatin1(metaObject()->className());
    // Cuts the namespace from the class name: "kivo::X" gives "X". Without a colon lastIndexOf
    // gives -1, so mid starts at 0 and the whole name is kept.
    throw ENexoNFeException(operacao + u" não implementado em: "_s + classe.mid(classe.lastIndexOf(u':') + 1));
}

void TNexoDFeDANFeReport::ImprimirDANFE(TNFe *) { NaoImplementado(u"ImprimirDANFE"_s); }
void TNexoDFeDANFeReport::ImprimirDANFECancelado(TNFe *NFe)
{
    Cancelada = true;
    // The destructor lowers the flag even when ImprimirDANFE throws, as the default one here does;
    // otherwise the next ordinary note would print as cancelled. Cancelada ends as false, whatever
    // it was before the call.
    struct Restaura {
        bool &cancelada;
        ~Restaura() { cancelada = false; }
    } restaura{Cancelada};
    ImprimirDANFE(NFe);
}
void TNexoDFeDANFeReport::ImprimirDANFEResumido(TNFe *) { NaoImplementado(u"ImprimirDANFEResumido"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEPDF(TNFe *) { NaoImplementado(u"ImprimirDANFEPDF"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEPDF(QIODevice &, TNFe *) { NaoImplementado(u"ImprimirDANFEPDF"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe *) { NaoImplementado(u"ImprimirDANFEResumidoPDF"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice &, TNFe *)
{
    NaoImplementado(u"ImprimirDANFEResumidoPDF"_s);
}
void TNexoDFeDANFeReport::ImprimirEVENTO(TNFe *) { NaoImplementado(u"ImprimirEVENTO"_s); }
void TNexoDFeDANFeReport::ImprimirEVENTOPDF(TNFe *) { NaoImplementado(u"ImprimirEVENTOPDF"_s); }
void TNexoDFeDANFeReport::ImprimirINUTILIZACAO(TNFe *) { NaoImplementado(u"ImprimirINUTILIZACAO"_s); }
void TNexoDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe *) { NaoImplementado(u"ImprimirINUTILIZACAOPDF"_s); }
void TNexoDFeDANFeReport::ImprimirEVENTOPDF(QIODevice &, TNFe *) { NaoImplementado(u"ImprimirEVENTOPDF"_s); }
void TNexoDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice &, TNFe *) { NaoImplementado(u"ImprimirINUTILIZACAOPDF"_s); }

namespace {

// Valid positions are 0 to Count - 1, so a note without items has none. The item methods below
// test this before they touch the list.
bool itemValido(const TNFe &nfe, int item) { return item >= 0 && item < int(nfe.Det.Count()); }

QString moeda(const Currency &valor) { return NumberFormat::money(valor); }

// Joins the pairs and ends with a separator so that more text can follow: A with x and B with y
// give "A: x;B: y; ". An empty list gives an empty text, with no stray separator.
template<typename Lista>
QString observacoes(const Lista &lista)
{
    QStringList partes;
    for (const auto &obs : lista)
        partes << obs.xCampo + u": "_s + obs.xTexto;
    return partes.isEmpty() ? QString() : partes.join(u';') + u"; "_s;
}

}  // namespace

QString TNexoDFeDANFeReport::SeparadorDetalhamentos() const
{
    return QuebraLinhaEmDetalhamentos ? u"\r\n"_s : u" - "_s;
}

QString TNexoDFeDANFeReport::ManterCodigo(const QString &scEAN, const QString &scProd) const
{
    const QString ean = scEAN.trimmed();
    // The barcode is used if the option is on and the field holds a real one; "SEM GTIN" is the
    // text for a product without a code, so the product's own code takes its place.
    if (ImprimeCodigoEan && !ean.isEmpty() && ean != u"SEM GTIN"_s)
        return ean;
    return scProd.trimmed();
}

QString TNexoDFeDANFeReport::ManterNomeImpresso(const QString &sXNome, const QString &sXFant) const
{
    return ImprimeNomeFantasia && !sXFant.isEmpty() ? sXFant : sXNome;
}

QString TNexoDFeDANFeReport::ManterUnidades(const QString &sUCom, const QString &sUTrib) const
{
    const QString trib = sUTrib.trimmed();
    // The taxable unit goes on a second line, in step with the second lines of ManterQuantidades
    // and ManterValoresUnitarios. Equal units are not merged: UN and UN print twice.
    return trib.isEmpty() ? sUCom.trimmed() : sUCom.trimmed() + u"\r\n"_s + trib;
}

QString TNexoDFeDANFeReport::AjustarPathPDF(const QString &APath)
{
    TNexoNFe *nexo = NexoNFe();
    if (!nexo || nexo->NotasFiscais().Count() == 0)
        return APath;
    // Brings the index into range: with 3 notes, -1 becomes 0 and 7 becomes 2. The empty list has
    // to be ruled out above, as its upper limit would be -1.
    const int indice = qBound(0, IndiceImpressaoIndividual, int(nexo->NotasFiscais().Count()) - 1);
    const TNFe &nfe = nexo->NotasFiscais().Items(indice).NFe();
    const TArquivosConfNFe &arquivos = nexo->Configuracoes().Arquivos();
    // Without the issue date the folder takes the shop's day.
    const QDateTime data = arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : QDateTime();
    // Model 0, a note not yet filled in, takes the component's model name. Any number other than
    // 55, 65 or 0 leaves the name empty, and with it the literal.
    QString modelo;
    if (nfe.Ide.modelo == 55)
        modelo = u"NFe"_s;
    else if (nfe.Ide.modelo == 65)
        modelo = u"NFCe"_s;
    else if (nfe.Ide.modelo == 0)
        modelo = nexo->GetNomeModeloDFe();
    const QString literal = arquivos.AdicionarLiteral ? modelo : QString();
    return nexo->Configuracoes().Arquivos().GetPath(APath, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}

QString TNexoDFeDANFeReport::ManterQuantidades(const Decimal &dQCom, const Decimal &dQTrib)
{
    QString texto = FormatarQuantidade(dQCom, true);
    // The second line appears just for a taxable quantity above zero, so quantities of 12 and 0
    // print the single line for 12.
    if (dQTrib > Decimal())
        texto += u"\r\n"_s + FormatarQuantidade(dQTrib, true);
    return texto;
}

QString TNexoDFeDANFeReport::ManterValoresUnitarios(const Decimal &dVCom, const Decimal &dVTrib)
{
    QString texto = FormatarValorUnitario(dVCom);
    if (dVTrib > Decimal())
        texto += u"\r\n"_s + FormatarValorUnitario(dVTrib);
    return texto;
}

QString TNexoDFeDANFeReport::ManterProcreferenciado(const TNFe &ANFe) const
{
    QStringList processos;
    for (const TprocRefCollectionItem &proc : ANFe.InfAdic.procRef)
        processos << u"PROCESSO OU ATO CONCESSÓRIO Nº: "_s + proc.nProc + u" - ORIGEM: "_s
                         + IndicadorProcessoParaDescricao(proc.indProc);
    return processos.isEmpty() ? QString() : processos.join(u';') + u"; "_s;
}

QString TNexoDFeDANFeReport::ManterCst(TCRT dCRT, TCSOSNIcms dCSOSN, TCSTIcms dCST) const
{
    // These four codes print as CST whatever the tax regime. Otherwise the regime decides: the two
    // named below print the CST and the rest the CSOSN, so cst61 prints as CST even where the
    // regime would call for a CSOSN.
    const bool monofasico = dCST == TCSTIcms::cst02 || dCST == TCSTIcms::cst15 || dCST == TCSTIcms::cst53
                            || dCST == TCSTIcms::cst61;
    if (dCRT == TCRT::crtSimplesExcessoReceita || dCRT == TCRT::crtRegimeNormal || monofasico)
        return CSTIcmsParaTexto(dCST);
    return CSOSNIcmsParaTexto(dCSOSN);
}

QString TNexoDFeDANFeReport::ManterInfAdFisco(const TNFe &ANFe) const
{
    const QString &fisco = ANFe.InfAdic.infAdFisco;
    // The separator is there to part this text from the complementary one, so it is left out when
    // either is empty or the text already ends in a semicolon.
    if (fisco.isEmpty() || ANFe.InfAdic.infCpl.isEmpty() || fisco.endsWith(u';'))
        return fisco;
    return fisco + u"; "_s;
}

// The length of the text as received picks the form: 14 characters make a CNPJ, any other length a
// CPF, so the number should come without punctuation. Missing digits are filled with zeros on the
// left: 1234567890 gives " CPF: 012.345.678-90". The result begins with a space, ready to follow a
// label or name.
QString TNexoDFeDANFeReport::TrataDocumento(const QString &sCNPJCPF) const
{
    if (sCNPJCPF.isEmpty())
        return {};
    QString digitos;
    for (QChar c : sCNPJCPF)
        if (c.isDigit())
            digitos += c;
    if (sCNPJCPF.size() == 14) {
        const QString d = digitos.rightJustified(14, u'0');
        return u" CNPJ: %1.%2.%3/%4-%5"_s.arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    }
    const QString d = digitos.rightJustified(11, u'0');
    return u" CPF: %1.%2.%3-%4"_s.arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString TNexoDFeDANFeReport::ManterinfAdProd(const TNFe &aNFE, int inItem) const
{
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || !itemValido(aNFE, inItem))
        return {};
    // Semicolons mark the breaks within the text. With line breaks off, "a;b" becomes " - a - b";
    // the leading separator parts it from the product name that ManterXProd puts before it.
    const QString texto = QString(aNFE.Det.Items(inItem).infAdProd.trimmed()).replace(u';', SeparadorDetalhamentos());
    return texto.isEmpty() ? QString() : SeparadorDetalhamentos() + texto;
}

QString TNexoDFeDANFeReport::ManterXPedNItemPed(const TNFe &aNFE, int inItem) const
{
    if (!ImprimeXPedNItemPed || !itemValido(aNFE, inItem))
        return {};
    const TProd &prod = aNFE.Det.Items(inItem).Prod;
    if (prod.xPed.isEmpty() && prod.nItemPed.isEmpty())
        return {};
    // The leading semicolon is turned into the separator along with any in the order data: order
    // 10, item 2 gives " - N.Pedido = 10  N.Item = 2" when line breaks are off.
    return QString(u";N.Pedido = "_s + prod.xPed + u"  N.Item = "_s + prod.nItemPed).replace(u';', SeparadorDetalhamentos());
}

QString TNexoDFeDANFeReport::ManterXProd(const TNFe &aNFE, int inItem) const
{
    if (!itemValido(aNFE, inItem))
        return {};
    // The two additions bring their own leading separator or are empty, so they are joined to the
    // name with nothing between.
    return aNFE.Det.Items(inItem).Prod.xProd + ManterinfAdProd(aNFE, inItem) + ManterXPedNItemPed(aNFE, inItem);
}

QString TNexoDFeDANFeReport::ManterInfCompl(const TNFe &ANFe) const { return ANFe.InfAdic.infCpl; }

QString TNexoDFeDANFeReport::ManterInfContr(const TNFe &ANFe) const
{
    return ImprimeInfContr ? observacoes(ANFe.InfAdic.obsCont) : QString();
}

// Unlike the taxpayer's remarks in ManterInfContr, these do not depend on a print option.
QString TNexoDFeDANFeReport::ManterObsFisco(const TNFe &ANFe) const { return observacoes(ANFe.InfAdic.obsFisco); }

QString TNexoDFeDANFeReport::ManterVprod(const Currency &dVProd, const Currency &dvDesc) const
{
    return moeda(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd);
}

QString TNexoDFeDANFeReport::ManterdvTotTrib(const Currency &dvTotTrib) const
{
    // With the option off the column shows a formatted zero, not an empty text.
    return moeda(ExibeTotalTributosItem ? dvTotTrib : Currency());
}

// Starts from the gross product value and applies the parts chosen by the bits of ATipoCalculo;
// with no bit set the gross value comes back.
Currency TNexoDFeDANFeReport::CalcularValorLiquidoItem(const TNFe &ANFE, int ANItem, TValorLiquidoFlag ATipoCalculo) const
{
    if (!itemValido(ANFE, ANItem))
        return {};
    const TProd &prod = ANFE.Det.Items(ANItem).Prod;
    Currency valor = prod.vProd;
    if (ATipoCalculo & TVLDesconto)
        valor -= CalcularValorDescontoItem(ANFE, ANItem);
    if (ATipoCalculo & TVLOutros)
        valor += prod.vOutro;
    if (ATipoCalculo & (TVLFrete | TVLSeguros))
        valor += prod.vFrete + prod.vSeg;
    return valor;
}

Currency TNexoDFeDANFeReport::CalcularValorLiquidoItem(const TNFe &ANFE, int ANItem) const
{
    // With all the parts, a product of 100.00 with discount 10.00, other costs 5.00, freight 8.00
    // and insurance 2.00 gives 105.00.
    return CalcularValorLiquidoItem(ANFE, ANItem, TVLFrete | TVLDesconto | TVLOutros | TVLSeguros);
}

Currency TNexoDFeDANFeReport::CalcularValorDescontoTotal(const TNFe &ANFE) const
{
    const auto &tot = ANFE.Total.ICMSTot;
    // Uses the note's declared totals and does not add up the items. With the option on, a
    // discount of 10.00 and relieved ICMS of 3.00 show as 13.00.
    return ExibeICMSDesoneradoComoDesconto ? tot.vDesc + tot.vICMSDeson : tot.vDesc;
}

Currency TNexoDFeDANFeReport::CalcularValorDescontoItem(const TNFe &ANFE, int ANItem) const
{
    if (!itemValido(ANFE, ANItem))
        return {};
    const TDetCollectionItem &det = ANFE.Det.Items(ANItem);
    // Follows the same option as the total, so that items and total treat relieved ICMS alike.
    // CalcularValorLiquidoItem subtracts this result, so the option also lowers the net value.
    return ExibeICMSDesoneradoComoDesconto ? det.Prod.vDesc + det.Imposto.ICMS.vICMSDeson : det.Prod.vDesc;
}

}  // namespace kivo
