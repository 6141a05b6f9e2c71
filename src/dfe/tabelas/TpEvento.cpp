/*
 * Gives the code and the folder name of an event type, and converts a code back through a function
 * that each document family registers. Codes are looked up by ordinal, while names need a search
 * because some members have none. The way back cannot use the same table, since one code may
 * belong to several members. A family must therefore register before its codes are converted; the
 * registrations sit in one list shared by the whole process and guarded by a mutex.
 */
#include "dfe/tabelas/TpEvento.h"

#include "dfe/tabelas/Conversao.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace kivo {

namespace {

// Relies on teCancConcFinanceira being the last member. If another is added after it, this line
// must name the new one, or that member's ordinal falls outside the tables and its code and name
// come out empty.
constexpr int totalMembros = static_cast<int>(TTpEvento::teCancConcFinanceira) + 1;

struct Membro {
    const char *nome;
    const char *codigo;
};

// Member order: TpEventoParaTexto reads this table by ordinal.
constexpr Membro membros[totalMembros] = {
    {"teNaoMapeado", "-99999"}, {"teCCe", "110110"}, {"teCancelamento", "110111"},
    {"teManifDestConfirmacao", "210200"}, {"teManifDestCiencia", "210210"},
    {"teManifDestDesconhecimento", "210220"}, {"teManifDestOperNaoRealizada", "210240"},
    {"teEncerramento", "110112"}, {"teEPEC", "110113"}, {"teInclusaoCondutor", "110114"},
    {"teMultiModal", "110160"}, {"teRegistroPassagem", "310620"}, {"teRegistroPassagemBRId", "510620"},
    {"teEPECNFe", "110140"}, {"teRegistroCTe", "610600"}, {"teRegistroPassagemNFeCancelado", "610501"},
    {"teRegistroPassagemNFeRFID", "610550"}, {"teCTeCancelado", "610601"}, {"teMDFeCancelado", "610611"},
    {"teVistoriaSuframa", "990900"}, {"tePedProrrog1", "111500"}, {"tePedProrrog2", "111501"},
    {"teCanPedProrrog1", "111502"}, {"teCanPedProrrog2", "111503"}, {"teEventoFiscoPP1", "411500"},
    {"teEventoFiscoPP2", "411501"}, {"teEventoFiscoCPP1", "411502"}, {"teEventoFiscoCPP2", "411503"},
    {"teRegistroPassagemNFe", "610500"}, {"teConfInternalizacao", "990910"}, {"teCTeAutorizado", "000000"},
    {"teMDFeAutorizado", "610610"}, {"tePrestDesacordo", "610110"}, {"teGTV", "110170"},
    {"teMDFeAutorizado2", "310610"}, {"teNaoEmbarque", "110115"}, {"teMDFeCancelado2", "310611"},
    {"teMDFeAutorizadoComCTe", "610614"}, {"teRegPasNfeProMDFe", "610510"},
    {"teRegPasNfeProMDFeCte", "610514"}, {"teRegPasAutMDFeComCte", "610554"},
    {"teCancelamentoMDFeAutComCTe", "610615"}, {"teAverbacaoExportacao", "790700"},
    {"teAutCteComplementar", "240130"}, {"teCancCteComplementar", "240131"},
    {"teCTeSubstituicao", "240140"}, {"teCTeAnulacao", "240150"}, {"teLiberacaoEPEC", "240160"},
    {"teLiberacaoPrazoCanc", "240170"}, {"teAutorizadoRedespacho", "440130"},
    {"teautorizadoRedespIntermed", "440140"}, {"teAutorizadoSubcontratacao", "440150"},
    {"teautorizadoServMultimodal", "440160"}, {"teCancSubst", "110112"}, {"teAlteracaoPoltrona", "110116"},
    {"teComprEntrega", "110180"}, {"teCancComprEntrega", "110181"}, {"teInclusaoDFe", "110115"},
    {"teAutorizadoSubstituicao", "240140"}, {"teAutorizadoAjuste", "240150"},
    {"teLiberacaoPrazoCancelado", "240170"}, {"tePagamentoOperacao", "110116"},
    {"teExcessoBagagem", "110117"}, {"teEncerramentoFisco", "310112"}, {"teComprEntregaNFe", "110130"},
    {"teCancComprEntregaNFe", "110131"}, {"teAtorInteressadoNFe", "110150"},
    {"teComprEntregaCTe", "610130"}, {"teCancComprEntregaCTe", "610131"},
    {"teConfirmaServMDFe", "110117"}, {"teAlteracaoPagtoServMDFe", "110118"},
    {"teCancPrestDesacordo", "610111"}, {"teInsucessoEntregaCTe", "110190"},
    {"teCancInsucessoEntregaCTe", "110191"}, {"teInsucessoEntregaNFe", "110192"},
    {"teCancInsucessoEntregaNFe", "110193"}, {"teConcFinanceira", "110750"},
    {"teCancConcFinanceira", "110751"},
};

// Members that have no folder name.
constexpr TTpEvento semNome[] = {
    TTpEvento::teComprEntrega, TTpEvento::teCancComprEntrega, TTpEvento::teInclusaoDFe,
    TTpEvento::teAutorizadoSubstituicao, TTpEvento::teAutorizadoAjuste, TTpEvento::teLiberacaoPrazoCancelado,
    TTpEvento::tePagamentoOperacao, TTpEvento::teConfirmaServMDFe, TTpEvento::teAlteracaoPagtoServMDFe,
    TTpEvento::teInsucessoEntregaNFe, TTpEvento::teCancInsucessoEntregaNFe,
};

// Holds codes by ordinal for the direction from member to text only. Searching it by code would be
// ambiguous: "110115" belongs to both teNaoEmbarque and teInclusaoDFe.
const QStringList &codigosPorIndice()
{
    static const QStringList codigos = [] {
        QStringList lista;
        for (const Membro &membro : membros)
            lista.append(QString::fromLatin1(membro.codigo));
        return lista;
    }();
    return codigos;
}

struct TabelaNomes {
    QStringList nomes;
    QList<int> valores;
};

// Stores each name next to its ordinal, because skipping the members of semNome leaves gaps and a
// position in the list no longer equals the ordinal. A skipped member matches no row, which is how
// TpEventoParaNome comes to return empty text for it.
const TabelaNomes &tabelaNomes()
{
    static const TabelaNomes tabela = [] {
        TabelaNomes t;
        for (int i = 0; i < totalMembros; ++i) {
            const auto valor = static_cast<TTpEvento>(i);
            if (std::find(std::begin(semNome), std::end(semNome), valor) != std::end(semNome))
                continue;
            QString nome = QString::fromLatin1(membros[i].nome).mid(2);
            if (valor == TTpEvento::teCancSubst)
                nome = QStringLiteral("CancelamentoPorSubstituicao");
            // Some member names have a small letter after "te": "teautorizadoRedespIntermed" loses
            // its prefix and becomes "AutorizadoRedespIntermed". Indexing the first character
            // needs a name longer than the two letters removed above.
            nome[0] = nome[0].toUpper();
            t.nomes.append(nome);
            t.valores.append(i);
        }
        return t;
    }();
    return tabela;
}

struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod;
    QString NomeDFe;
};

struct Registro {
    std::mutex trava;
    QList<TStrToTpEventoDFe> entradas;
};

// The list is created on the first call, so a family can register during start-up whatever the
// order in which other static objects are initialised.
Registro &registro()
{
    static Registro r;
    return r;
}

}  // namespace

QString TpEventoParaTexto(TTpEvento valor)
{
    return EnumeradoParaTextoPorIndice(static_cast<int>(valor), codigosPorIndice());
}

QString TpEventoParaNome(TTpEvento valor)
{
    const TabelaNomes &t = tabelaNomes();
    return EnumeradoParaTexto(static_cast<int>(valor), t.nomes, t.valores);
}

void RegistrarConversaoTpEvento(const TStrToTpEvento &conversor, const QString &NomeDFe)
{
    const QString nome = NomeDFe.toUpper();
    Registro &r = registro();
    // The lock covers both the search and the append; otherwise two threads could each find the
    // name absent and add it twice.
    std::lock_guard trava(r.trava);
    for (const TStrToTpEventoDFe &entrada : r.entradas) {
        // A repeated registration is ignored without notice, even with a different function. "NFe"
        // and "nfe" count as the same name, since both are stored as "NFE".
        if (entrada.NomeDFe == nome)
            return;
    }
    r.entradas.append({conversor, nome});
}

TTpEvento TextoParaTpEvento(bool &ok, const QString &texto, const QString &NomeDFe)
{
    const QString nome = NomeDFe.toUpper();
    TStrToTpEvento conversor;
    {
        Registro &r = registro();
        std::lock_guard trava(r.trava);
        for (const TStrToTpEventoDFe &entrada : r.entradas) {
            if (entrada.NomeDFe == nome) {
                // Copies the function so that it can be called after the lock is released. A
                // reference into the list could dangle once another registration makes the list
                // grow, and calling under the lock would deadlock if the function used this
                // registry itself.
                conversor = entrada.StrToTpEventoMethod;
                break;
            }
        }
    }
    ok = false;
    // Covers both a family that never registered and one that registered an empty function, which
    // would throw if called.
    if (!conversor)
        return TTpEvento::teNaoMapeado;
    return conversor(ok, texto);
}

}  // namespace kivo
