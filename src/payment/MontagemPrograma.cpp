/*
 * Assembles the program: it fills the start-up's factories with this program's modules and
 * connects the sale screen to payment, fiscal emission, printing and supervisor approval through
 * callbacks. The start-up object owns the data module, settings and session that nearly everything
 * here draws on, so the callbacks fetch them when they run. The fiscal components are created at
 * first use and then shared by emission, reprinting, the cash drawer and the backlog. At the end
 * the start-up's objects go first, since their callbacks reach into the services held here.
 */
#include "payment/MontagemPrograma.h"

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "app/TFormBase.h"
#include "app/TraducaoTela.h"
#include "customers/TDMRotinas.h"
#include "customers/registro/ConfiguracaoConsultas.h"
#include "customers/registro/TSistema.h"
#include "fiscal/cfe/EmissaoCFe.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "fiscal/config/TdmNFe.h"
#include "fiscal/impressao/ImpressaoFiscal.h"
#include "fiscal/nfce/EmissaoNFCe.h"
#include "fiscal/nfce/PendenciasNFCe.h"
#include "fiscal/nfce/IdentificacaoConsumidor.h"
#include "fiscal/nfce/NotasOffline.h"
#include "fiscal/sat/TDMSat.h"
#include "fiscal/telas/TFormGerarNFCe.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "payment/recebimento/ReceberPagamentoVenda.h"
#include "payment/supervisor/AprovacaoSupervisor.h"
#include "payment/tef/TFormTEF.h"
#include "platform/dialogs/DialogService.h"
#include "receivables/IdentificadoresCobranca.h"
#include "receivables/telas/TFormContasReceber.h"
#include "sale/estoquefiscal/TFormEstoqueFiscal.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/tela/TFormPesquisaCliente.h"
#include "sale/venda/TDMEstoque.h"

namespace kivo {

// The factories are prepared while m_inicio is still being constructed, so they capture this and
// touch m_inicio only when called. The members they fill are declared before m_inicio and
// therefore already exist by then.
MontagemPrograma::MontagemPrograma(TFormPrincipal::Opcoes opcoes, Inicializacao::Fabricas fabricas)
    : m_opcoes(std::move(opcoes)), m_inicio([this, &fabricas] {
          // Unit initialisations, after whatever the caller gave: the fiscal libraries' event
          // types, the company look-up of the base form, then the bank collection's identifier
          // objects.
          fabricas.unidades = [this, antes = std::move(fabricas.unidades)] {
              // The caller's own initialisation was moved into antes before being replaced, so it
              // still runs, and runs first.
              if (antes)
                  antes();
              RegistrarConversaoTpEventoNFe();
              // The shared base form takes the process's company look-up when it is made.
              TFormBase::setObtemSistema([] { return &TSistema::New(); });
              // The connection is handed over as a function, to be looked up when a key is drawn,
              // so this object can be made before the data module is connected.
              m_identificadores = std::make_unique<IdentificadoresCobranca>(
                  [this]() -> Connection & { return m_inicio.dados()->Conexao; });
          };
          fabricas.DMImpressao = [this] { return std::make_unique<TDMImpressao>(*m_inicio.dados()); };
          fabricas.DMRotinas = [this] { return std::make_unique<TDMRotinas>(m_inicio.dados()->pastaPrograma()); };
          fabricas.DMEstoque = [this] {
              auto estoque = std::make_unique<TDMEstoque>(m_inicio.dados()->Conexao);
              estoque->usaChaves(&m_inicio.dados()->chaves());
              return estoque;
          };
          // The sale screen; its creation runs the splash and the login.
          fabricas.FormPrincipal = [this] { return criaPrincipal(); };
          // The explicit move is needed because fabricas is captured by reference; a plain return
          // would copy the factories.
          return std::move(fabricas);
      }())
{
}

// An explicit release keeps the order set in encerra; the implicit destruction of members would
// follow their declaration order instead.
MontagemPrograma::~MontagemPrograma() { encerra(); }

// Runs the fiscal receipt of one paid sale from start to finish. The emission objects and their
// callbacks live on this stack frame and are used while form.exec() blocks, so they must be
// declared before the form and outlive it.
void MontagemPrograma::emiteNFCe(QWidget *pai, int venda, const VendaPagaNFCe &paga)
{
    TDados &dados = *m_inicio.dados();
    ConfiguracoesLoja &configuracoes = *m_inicio.configuracoes();
    // Called for its effect: it makes sure m_nfe exists before the next line and the callbacks
    // below dereference it directly.
    nfe();
    EmissaoNFCe emissao(dados.Conexao, dados.chaves(), m_nfe->NexoNFe(), DialogService::instance(), m_inicio.sessao().Lote);
    // Configuration waits until the emission asks for it, because the printer type is known only
    // at that point. The general NFCe set-up comes before the choice of printer.
    emissao.configurar = [this](const QString &tipoImpressora) {
        m_nfe->ConfiguraNFe(QStringLiteral("NFCe"));
        m_nfe->ImpressoraNFCe(tipoImpressora);
    };
    emissao.abrirGaveta = [this] { m_nfe->AbrirGaveta(); };
    // The first print is the record's document as every reprint prints it: what the authority
    // holds (the homologation text in the first item included), on the same printout.
    // The sale's instalments on term go on the receipt's additional information.
    emissao.transmissao().setImpressao([this, &dados, venda](NotaFiscal &nota) {
        const QString destino =
            impressaoFiscal().imprimeNFCe(CaracteresDaChave(nota.NFe().infNFe.ID), dados.GetParcelas(venda));
        if (TFormPrincipal *tela = principal())
            tela->mostraImpressao(destino);
    });
    // The outcome comes back through a flag in the shared data module, so it is cleared before the
    // screen opens and read right after it.
    emissao.mostrarEstoqueFiscal = [&dados, pai](int v) {
        dados.vMudouEstoque = false;  // this sale's substitution only
        TFormEstoqueFiscal::mostraSeNecessario(dados, v, pai);
        return dados.vMudouEstoque;
    };
    // When no stock module of this type is registered, the cast gives null and the emission goes
    // on without one.
    if (auto *estoque = dynamic_cast<TDMEstoque *>(m_inicio.objeto(QStringLiteral("DMEstoque"))))
        emissao.transmissao().setEstoque(estoque);
    // The CF-e road is prepared for each sale, so sat() creates the SAT component here even if the
    // sale ends as an NFC-e.
    EmissaoCFe cfe(dados.Conexao, dados.chaves(), sat(), m_inicio.sessao().Lote, m_inicio.sessao().idCaixa);
    cfe.aoImprimir = [this](const QString &destino) {
        if (TFormPrincipal *tela = principal())
            tela->mostraImpressao(destino);
    };
    emissao.setEmissaoCFe(&cfe);
    IdentificacaoConsumidor identificacao(dados.Conexao, ConfiguracaoConsultas::daPasta(dados.pastaPrograma()));
    TFormGerarNFCe form(emissao, venda, configuracoes.terminal().nome, paga, pai);
    TraducaoTela::instala(&form, dados);
    form.identificaConsumidor(identificacao, DialogService::instance());
    form.exec();
}

// Looks for a series with pending receipts and tries to settle them. The attempt is the same at
// closing and at leaving; fechamento only decides whether the resulting notice is shown.
void MontagemPrograma::resolvePendenciasNFCe(bool fechamento)
{
    TDados &dados = *m_inicio.dados();
    const int empresa = dados.codigoEmpresa();
    // Searching before nfe() is called means that a terminal without a backlog leaves here without
    // creating the fiscal component.
    const QString serie = PendenciasNFCe::SerieComPendencias(dados.Conexao, empresa, dados.Getcomputer());
    if (serie.isEmpty())
        return;
    nfe().ConfiguraNFe(QStringLiteral("NFCe"));
    PendenciasNFCe pendencias(dados.Conexao, dados.chaves(), m_nfe->NexoNFe(), DialogService::instance(),
                              m_inicio.sessao().Lote);
    if (auto *estoque = dynamic_cast<TDMEstoque *>(m_inicio.objeto(QStringLiteral("DMEstoque"))))
        pendencias.transmissao().setEstoque(estoque);
    const QString aviso = PendenciasNFCe::Aviso(pendencias.Resolver(empresa, serie));
    if (fechamento && !aviso.isEmpty())
        DialogService::instance().showMessage(aviso);
}

// Needs the data module and settings to exist, since both are dereferenced on the first call.
// Later calls return the same component, so configuration applied by one user is seen by the next.
TdmNFe &MontagemPrograma::nfe()
{
    if (!m_nfe)
        m_nfe = std::make_unique<TdmNFe>(*m_inicio.dados(), *m_inicio.configuracoes());
    return *m_nfe;
}

TDMSat &MontagemPrograma::sat()
{
    if (!m_sat)
        m_sat = std::make_unique<TDMSat>(m_inicio.dados()->pastaPrograma());
    return *m_sat;
}

// Built afresh for each print with the current session's till, while the two components it works
// with are shared and created here if necessary.
ImpressaoFiscal MontagemPrograma::impressaoFiscal()
{
    TDados &dados = *m_inicio.dados();
    return ImpressaoFiscal(dados.Conexao, &nfe(), sat(), dados.codigoEmpresa(), dados.Getcomputer(), m_inicio.sessao().idCaixa);
}

void MontagemPrograma::encerra()
{
    // The start-up goes first because the sale screen's callbacks use the members reset below.
    // m_receber then goes before m_supervisor, which it was given by reference.
    m_inicio.encerra();
    m_receber.reset();
    m_nfe.reset();
    m_sat.reset();
    m_supervisor.reset();
}

TFormPrincipal *MontagemPrograma::principal() const
{
    return dynamic_cast<TFormPrincipal *>(m_inicio.objeto(QStringLiteral("FormPrincipal")));
}

// Precondition: the stock module must already be registered, because it is dereferenced when the
// screen is made. The printer module is passed on as a pointer.
std::unique_ptr<QObject> MontagemPrograma::criaPrincipal()
{
    TDados &dados = *m_inicio.dados();
    ConfiguracoesLoja &configuracoes = *m_inicio.configuracoes();
    SessaoCaixa &sessao = m_inicio.sessao();
    auto *estoque = dynamic_cast<TDMEstoque *>(m_inicio.objeto(QStringLiteral("DMEstoque")));
    auto *impressao = dynamic_cast<TDMImpressao *>(m_inicio.objeto(QStringLiteral("DMImpressao")));
    // The supervisor is made before the payment service, whose constructor takes a reference to
    // it.
    m_supervisor = std::make_unique<AprovacaoSupervisor>(&dados, &sessao);
    m_receber = std::make_unique<ReceberPagamentoVenda>(dados, configuracoes, sessao, impressao, *m_supervisor);
    m_receber->setEmissaoNFCe([this](QWidget *pai, int venda, const VendaPagaNFCe &paga) { emiteNFCe(pai, venda, paga); });
    m_receber->setAbreGaveta([this] { return nfe().AbrirGaveta(); });

    // Works on a copy, so the caller's options in m_opcoes stay as given and the callbacks are
    // added only to what the screen receives.
    TFormPrincipal::Opcoes opcoes = m_opcoes;
    opcoes.receberPagamento = [this](QWidget *pai, const VendaAPagar &venda) { return m_receber->recebe(pai, venda); };
    opcoes.supervisor = [this](QWidget *pai) { return m_supervisor->autoriza(pai); };
    opcoes.impressao = impressao;
    opcoes.contasReceber = [&dados, &sessao](QWidget *pai) {
        TFormContasReceber contas(dados, sessao, DialogService::instance(), pai);
        contas.setPesquisaCliente([&dados](QWidget *janela) {
            TFormPesquisaCliente pesquisa(dados, janela);
            pesquisa.exec();
            // Only a search closed with FTipoFechar equal to 1 yields a customer code; 0 tells the
            // receivables screen that none was chosen.
            return pesquisa.FTipoFechar == 1 ? pesquisa.codigo() : 0;
        });
        contas.exec();
    };
    opcoes.reimprimeNFCe = [this](const Reimpressao::NFCe &registro) { return impressaoFiscal().reimprime(registro); };
    opcoes.pendenciasFiscais = [this](bool fechamento) { resolvePendenciasNFCe(fechamento); };
    opcoes.abrirGaveta = [this] { return nfe().AbrirGaveta(); };
    opcoes.administrativoTef = [] { TFormTEF::ExecutaAdministrativo(); };
    opcoes.testaSat = [&dados, &sessao](const QVariantMap &terminal) {
        return TDMSat::TestaTerminal(dados, sessao.idCaixa, terminal);
    };
    opcoes.notasOffline = [this, &dados, &configuracoes] {
        // Created at the first look and kept, so repeated looks go through the same object.
        if (!m_notasOffline)
            m_notasOffline = std::make_unique<NotasOffline>(dados.Conexao, dados.codigoEmpresa(), configuracoes.terminal().nome);
        const NotasOffline::Situacao s = m_notasOffline->olha();
        return TFormPrincipal::SituacaoOffline{s.pendentes, s.enviadas};
    };
    // The screen has to exist before its user control can be given to the supervisor, so approval
    // is completed only after this line.
    auto principal = std::make_unique<TFormPrincipal>(dados, configuracoes, sessao, *estoque, opcoes);
    // The supervisor's approval checks passwords against the screen's user control.
    m_supervisor->setControleUsuarios(&principal->userControl());
    return principal;
}

}  // namespace kivo
