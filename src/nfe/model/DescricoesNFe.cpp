/*
 * Turns coded NF-e fields into the Portuguese texts a person reads, through three small lookups.
 * Fields held as enumerations index a list by member position, so those lists must keep the order
 * of the enumerations in ConversaoNFe.h. Vehicle fields held as numbers or text are looked up by
 * the code itself, and an unlisted one is shown together with a fallback word. The functions keep
 * no state and do not throw for an unknown value.
 */
#include "nfe/model/DescricoesNFe.h"

#include <array>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Works on the member's position, not its layout code. N comes from the array, so the bound
// follows the declared size of the list.
template <std::size_t N>
QString textoDaLista(const std::array<const char *, N> &textos, int indice)
{
    // Catches values outside the members, such as the 255 a card brand may hold for "not
    // informed", which gives an empty text instead of a read past the array.
    if (indice < 0 || indice >= int(N))
        return {};
    return QString::fromUtf8(textos[std::size_t(indice)]);
}

// Codes with their texts; an unlisted code gives `resto` followed directly by the fallback word.
QString textoDoCodigo(std::initializer_list<std::pair<int, const char *>> lista, int codigo, const QString &resto,
                      const char *semTexto)
{
    // A linear search suits codes with gaps, which a plain array could not index; the first pair
    // with the code wins.
    for (const auto &[c, texto] : lista)
        if (c == codigo)
            return QString::fromUtf8(texto);
    // No separator goes in between: code 8 with "NÃO DEFINIDA" gives "8NÃO DEFINIDA".
    return resto + QString::fromUtf8(semTexto);
}

// Codes 1..N taken from a text; a text that is not an integer counts as 0, which no list holds.
template <std::size_t N>
QString textoDoCodigoTexto(const std::array<const char *, N> &textos, const QString &codigo, const char *semTexto)
{
    bool ok = false;
    // Base 10 is explicit, so a leading zero is not taken as octal: "08" is 8. Spaces around the
    // number are dropped, and a failed parse leaves ok false.
    const int n = codigo.trimmed().toInt(&ok, 10);
    // Codes start at 1 and the array at 0, hence n - 1: in the colour list " 7 " gives index 6,
    // "07-GRENÁ".
    if (ok && n >= 1 && n <= int(N))
        return QString::fromUtf8(textos[std::size_t(n - 1)]);
    // Returns the text as received, without trimming; an empty code gives the fallback word alone.
    return codigo + QString::fromUtf8(semTexto);
}

}  // namespace

QString FormaPagamentoParaDescricao(TFormaPagamento tPag, const QString &xPag)
{
    // The free description counts only for fpOutro. With an empty xPag that form falls to the list
    // and reads "Outro"; for another form xPag is ignored.
    if (tPag == TFormaPagamento::fpOutro && !xPag.isEmpty())
        return xPag;
    // In member order, so "PIX - Estático" is at index 18 although its code is "20". The size is
    // written by hand: a surplus text does not compile, but a missing one leaves a null pointer at
    // the end without an error.
    static constexpr std::array<const char *, 21> textos{
        "Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito", "Cartão da Loja (Private Label)",
        "Vale Alimentação", "Vale Refeição", "Vale Presente", "Vale Combustível", "Duplicata Mercantil",
        "Boleto Bancário", "Deposito Bancário", "PIX - Dinâmico", "Transferência Bancária", "Programa Fidelidade",
        "Sem Pagamento", "Regime Especial NFF", "Outro", "PIX - Estático", "Crédito em Loja",
        "Falha de hardware do sistema emissor",
    };
    return textoDaLista(textos, int(tPag));
}

QString BandeiraCartaoParaDescricao(TBandeiraCartao tBand)
{
    // In the order of TBandeiraCartao, with "Outros" at index 27 although its code is "99".
    static constexpr std::array<const char *, 28> textos{
        "Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard", "Aura", "Cabal",
        "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard", "GreenCard", "Hiper", "JcB", "Mais",
        "MaxVan", "Policard", "RedeCompras", "Sodexo", "ValeCard", "Verocheque", "VR", "Ticket", "Outros",
    };
    return textoDaLista(textos, int(tBand));
}

QString IndicadorProcessoParaDescricao(TIndicadorProcesso indProc)
{
    static constexpr std::array<const char *, 6> textos{
        "SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "CONFAZ", "OUTROS",
    };
    return textoDaLista(textos, int(indProc));
}

// The layout version changes the wording of codes 0 and 1 only: 0 is "REMETENTE" in 4.00 and
// "EMITENTE" in the others.
QString ModalidadeFreteParaDescricao(TModalidadeFrete modFrete, TVersaoDF versao)
{
    const bool ve400 = versao == TVersaoDF::ve400;
    switch (modFrete) {
    case TModalidadeFrete::mfContaEmitente:
        return ve400 ? u"0 - REMETENTE"_s : u"0 - EMITENTE"_s;
    case TModalidadeFrete::mfContaDestinatario:
        return ve400 ? u"1 - DESTINATARIO"_s : u"1 - DEST/REM"_s;
    case TModalidadeFrete::mfContaTerceiros:
        return u"2 - TERCEIROS"_s;
    case TModalidadeFrete::mfProprioRemetente:
        return u"3 - PROP/REMT"_s;
    case TModalidadeFrete::mfProprioDestinatario:
        return u"4 - PROP/DEST"_s;
    case TModalidadeFrete::mfSemFrete:
        return u"9 - SEM FRETE"_s;
    }
    // Reached only by a value outside the members. With no default in the switch, a compiler can
    // warn when a new member has no case.
    return {};
}

QString TipoOperacaoParaDescricao(TTipoOperacao tpOp)
{
    // The leading digit is part of the text and must agree with the code table: toOutros, at index
    // 3, reads "0-OUTROS".
    static constexpr std::array<const char *, 4> textos{
        "1-VENDA CONCESSIONÁRIA", "2-FAT. DIRETO CONS. FINAL", "3-VENDA DIRETA", "0-OUTROS",
    };
    return textoDaLista(textos, int(tpOp));
}

QString CondicaoVeiculoParaDescricao(TCondicaoVeiculo condVeic)
{
    static constexpr std::array<const char *, 3> textos{"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"};
    return textoDaLista(textos, int(condVeic));
}

QString CondicaoVINParaDescricao(const QString &VIN)
{
    // The comparison is exact, with no trimming or change of case, so "r" ends as "NÃO DEFINIDA".
    // Unlike the colour and fuel texts, the fallback does not show the received value.
    if (VIN == u"R")
        return u"R-REMARCADO"_s;
    if (VIN == u"N")
        return u"N-NORMAL"_s;
    return u"NÃO DEFINIDA"_s;
}

QString CorVeiculoParaDescricao(const QString &cCorDENATRAN)
{
    static constexpr std::array<const char *, 16> textos{
        "01-AMARELO", "02-AZUL", "03-BEGE", "04-BRANCA", "05-CINZA", "06-DOURADA", "07-GRENÁ", "08-LARANJA",
        "09-MARROM", "10-PRATA", "11-PRETA", "12-ROSA", "13-ROXA", "14-VERDE", "15-VERMELHA", "16-FANTASIA",
    };
    // "17" is past the list and gives "17NÃO DEFINIDA".
    return textoDoCodigoTexto(textos, cCorDENATRAN, "NÃO DEFINIDA");
}

QString CombustivelVeiculoParaDescricao(const QString &tpComb)
{
    static constexpr std::array<const char *, 18> textos{
        "01-ÁLCOOL", "02-GASOLINA", "03-DIESEL", "04-GASOGÊNIO", "05-GÁS METANO", "06-ELETRICO/F INTERNA",
        "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC", "09-ÁLCOOL/GNC", "10-DIESEL / GNC", "11-VIDE CAMPO OBSERVAÇÃO",
        "12-ÁLCOOL/GNV", "13-GASOLINA/GNV", "14-DIESEL/GNV", "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA",
        "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO",
    };
    // Accepts "1" and "01" alike, since the code is compared as a number; both give "01-ÁLCOOL".
    return textoDoCodigoTexto(textos, tpComb, "NÃO DEFINIDO");
}

QString EspecieVeiculoParaDescricao(int espVeic)
{
    // The number is passed as text too, so that an unlisted one stays visible: 0 gives "0NÃO
    // DEFINIDA".
    return textoDoCodigo({{1, "01-PASSAGEIRO"}, {2, "02-CARGA"}, {3, "03-MISTO"}, {4, "04-CORRIDA"},
                          {5, "05-TRAÇÃO"}, {6, "06-ESPECIAL"}, {7, "07-COLEÇÃO"}},
                         espVeic, QString::number(espVeic), "NÃO DEFINIDA");
}

QString TipoVeiculoParaDescricao(int tpVeic)
{
    // Codes 1 to 26 are listed; 27 gives "27NÃO DEFINIDO".
    return textoDoCodigo(
        {{1, "01-BICICLETA"}, {2, "02-CICLOMOTOR"}, {3, "03-MOTONETA"}, {4, "04-MOTOCICLETA"}, {5, "05-TRICICLO"},
         {6, "06-AUTOMÓVEL"}, {7, "07-MICROONIBUS"}, {8, "08-ONIBUS"}, {9, "09-BONDE"}, {10, "10-REBOQUE"},
         {11, "11-SEMI-REBOQUE"}, {12, "12-CHARRETE"}, {13, "13-CAMIONETA"}, {14, "14-CAMINHÃO"},
         {15, "15-CARROÇA"}, {16, "16-CARRO DE MÃO"}, {17, "17-CAMINHÃO TRATOR"}, {18, "18-TRATOR DE RODAS"},
         {19, "19-TRATOR DE ESTEIRAS"}, {20, "20-TRATOR MISTO"}, {21, "21-QUADRICICLO"},
         {22, "22-CHASSI/PLATAFORMA"}, {23, "23-CAMINHONETE"}, {24, "24-SIDE-CAR"}, {25, "25-UTILITÁRIO"},
         {26, "26-MOTOR-CASA"}},
        tpVeic, QString::number(tpVeic), "NÃO DEFINIDO");
}

QString RestricaoVeiculoParaDescricao(int tpRest)
{
    // Here 0 is a listed code, "0-NÃO HÁ", and the codes jump from 4 to 9, so 5 gives "5NÃO
    // DEFINIDO".
    return textoDoCodigo({{0, "0-NÃO HÁ"}, {1, "1-ALIENAÇÃO FIDUCIÁRIA"}, {2, "2-RESERVA DE DOMICÍLIO"},
                          {3, "3-RESERVA DE DOMÍNIO"}, {4, "4-PENHOR DE VEÍCULOS"}, {9, "9-OUTRAS"}},
                         tpRest, QString::number(tpRest), "NÃO DEFINIDO");
}

QString TipoArmaParaDescricao(TTipoArma tpArma)
{
    // Position and code coincide in this family, 0 and 1.
    static constexpr std::array<const char *, 2> textos{"0-USO PERMITIDO", "1-USO RESTRITO"};
    return textoDaLista(textos, int(tpArma));
}

}  // namespace kivo
