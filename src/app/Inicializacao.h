#pragma once

#include "app/SessaoCaixa.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kivo {

class ConfiguracoesLoja;
class TDados;

// The program's start-up in its fixed order: the unit initialisations; then, with the
// application object made, the style, the title "KIVO PDV", the data modules `Dados`,
// `DMRotinas`, `dtmCBR`, `DMImpressao`, `dmNFe`, `DMSat`, `dmPDV`, `DMEstoque` (once `Dados` is
// connected, the shop's settings and the cash session exist too, for the pieces after it); then the main
// form (whose creation runs the login) and the forms created at start-up: `FormBase`,
// `FormMensagemWhatsApp`, `FormMensagem`, `FormCadastroContasReceber`, `FormMensagem` again
// and `FormTerminais`. Everything created lives until encerra(), which releases it in
// reverse order.
//
// Each piece is made by a factory, so the subsystems that grow later put their own classes in
// its place; the order stays here. Without a main form the start-up stops after the data
// modules: there is no login to offer, and nothing is let in without one.
class Inicializacao {
public:
    enum class Status {
        Pronto,            // everything made: run the message loop
        SemConexao,        // the database could not be reached (the message was shown)
        SemTelaPrincipal,  // no main form in this program yet: stopped before the login
        Falha,             // a piece could not be made (see mensagem())
    };

    using Fabrica = std::function<std::unique_ptr<QObject>()>;
    struct Fabricas {
        std::function<void()> unidades;  // unit initialisations of the other subsystems
        std::function<std::unique_ptr<TDados>()> Dados;
        Fabrica DMRotinas, dtmCBR, DMImpressao, dmNFe, DMSat, dmPDV, DMEstoque;
        Fabrica FormPrincipal;
        Fabrica FormBase, FormMensagemWhatsApp, FormMensagem, FormCadastroContasReceber, FormTerminais;

        // The classes this program has today (the later subsystems' ones start as stubs);
        // no main form yet. The modules of libraries above this one (DMRotinas, DMImpressao, DMEstoque)
        // are set by the program itself.
        static Fabricas padrao();
    };

    explicit Inicializacao(Fabricas fabricas);
    ~Inicializacao();
    Inicializacao(const Inicializacao &) = delete;
    Inicializacao &operator=(const Inicializacao &) = delete;

    // Step 1, before the application object exists.
    void inicializaUnidades();
    // The remaining steps, with the application object made; does not run the message loop.
    Status executa();
    // Releases what was made, in reverse order (while the application object still exists).
    void encerra();

    // What was done and made, in order: "TLog", "Unidades", "Estilo", "Titulo", then the
    // object names ("Dados", "DMRotinas", ...).
    const QStringList &ordem() const { return m_ordem; }
    QString mensagem() const { return m_mensagem; }
    TDados *dados() const { return m_dados; }
    // The one reader of the shop's settings and the one cash session of the program; the
    // settings exist once `Dados` connected.
    ConfiguracoesLoja *configuracoes() const { return m_configuracoes.get(); }
    SessaoCaixa &sessao() { return m_sessao; }
    // The last object made with that name (the second FormMensagem replaces the first).
    QObject *objeto(const QString &nome) const;

    static int codigoSaida(Status status);

private:
    bool cria(const QString &nome, const Fabrica &fabrica);

    Fabricas m_fabricas;
    QStringList m_ordem;
    QString m_mensagem;
    TDados *m_dados = nullptr;
    SessaoCaixa m_sessao;
    std::unique_ptr<ConfiguracoesLoja> m_configuracoes;
    std::vector<std::unique_ptr<QObject>> m_objetos;
};

}  // namespace kivo
