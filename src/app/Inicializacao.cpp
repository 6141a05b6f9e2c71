/*
 * Brings the program up in a fixed order and takes it down in reverse. inicializaUnidades() runs
 * first, then executa(), which makes each piece through its factory, and finally encerra(), which
 * the destructor also calls. Finished steps are noted in m_ordem, while m_objetos owns the data
 * modules and forms in the order of their creation. A missing factory or an exception stops the
 * sequence with a status and a message, and what was already made stays alive until encerra().
 */
#include "app/Inicializacao.h"

#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"
#include "app/TFormBase.h"
#include "app/TFormMensagem.h"
#include "app/TFormMensagemWhatsApp.h"
#include "app/TFormTerminais.h"
#include "app/TLog.h"
#include "app/startup/TFormCadastroContasReceber.h"
#include "app/startup/TdmPDV.h"
#include "app/startup/TdtmCBR.h"
#include "platform/dialogs/DialogService.h"

#include <QApplication>
#include <QStyleFactory>

#include <exception>

namespace kivo {

namespace {

// T needs a default constructor and QObject as a base; the object is later deleted through
// QObject's virtual destructor.
template <typename T>
Inicializacao::Fabrica fabrica()
{
    return [] { return std::unique_ptr<QObject>(new T()); };
}

// The place of a module whose class belongs to a library above this one and is made there when
// first needed: the start-up keeps its name and order only.
Inicializacao::Fabrica lugarDe(const char *nome)
{
    // The lambda keeps the pointer, not a copy of the text, so the name must outlive the factory;
    // string literals do.
    return [nome] {
        auto lugar = std::make_unique<QObject>();
        lugar->setObjectName(QString::fromLatin1(nome));
        return lugar;
    };
}

}  // namespace

Inicializacao::Fabricas Inicializacao::Fabricas::padrao()
{
    // DMImpressao, DMEstoque and FormPrincipal stay empty here. If nobody sets them, either of the
    // first two ends executa() in Falha, and the last one in SemTelaPrincipal.
    Fabricas f;
    f.Dados = [] { return std::make_unique<TDados>(); };
    f.DMRotinas = lugarDe("DMRotinas");  // the company look-up: the customers' library, set by the program
    f.dtmCBR = fabrica<TdtmCBR>();
    f.dmNFe = lugarDe("dmNFe");  // the NF-e component: the fiscal library, at the first fiscal issuing
    f.DMSat = lugarDe("DMSat");  // the SAT module: the fiscal library, when the SAT is configured
    f.dmPDV = fabrica<TdmPDV>();
    f.FormBase = fabrica<TFormBase>();
    f.FormMensagemWhatsApp = fabrica<TFormMensagemWhatsApp>();
    f.FormMensagem = fabrica<TFormMensagem>();
    f.FormCadastroContasReceber = fabrica<TFormCadastroContasReceber>();
    f.FormTerminais = fabrica<TFormTerminais>();
    return f;
}

Inicializacao::Inicializacao(Fabricas fabricas) : m_fabricas(std::move(fabricas)) {}

Inicializacao::~Inicializacao() { encerra(); }

// Pops from the back one by one, because clearing a vector promises no reverse order. A second
// call finds nothing left to release, so calling it before the destructor does no harm. m_ordem
// and m_mensagem keep their contents.
void Inicializacao::encerra()
{
    while (!m_objetos.empty()) {
        if (m_objetos.back().get() == m_dados)
            m_configuracoes.reset();  // reads the data module's rows: goes before it
        m_objetos.pop_back();
    }
    m_configuracoes.reset();
    m_dados = nullptr;
}

void Inicializacao::inicializaUnidades()
{
    // The log comes before the hook, so the other subsystems' initialisations run after it.
    // "Unidades" is noted even when no hook is set.
    TLog::instance();
    m_ordem << QStringLiteral("TLog");
    if (m_fabricas.unidades)
        m_fabricas.unidades();
    m_ordem << QStringLiteral("Unidades");
}

QObject *Inicializacao::objeto(const QString &nome) const
{
    for (auto it = m_objetos.rbegin(); it != m_objetos.rend(); ++it)
        if ((*it)->objectName() == nome)
            return it->get();
    return nullptr;
}

bool Inicializacao::cria(const QString &nome, const Fabrica &fabrica)
{
    // A missing factory is reported through m_mensagem, while one that throws is caught in
    // executa(). A factory has to return an object, since its name is read at once.
    if (!fabrica) {
        m_mensagem = QStringLiteral("O programa não tem %1: o início parou.").arg(nome);
        return false;
    }
    std::unique_ptr<QObject> objeto = fabrica();
    // A name the factory gave wins over the one from the list, and objeto() then finds the piece
    // only under that name.
    if (objeto->objectName().isEmpty())
        objeto->setObjectName(nome);
    m_ordem << objeto->objectName();
    m_objetos.push_back(std::move(objeto));
    return true;
}

Inicializacao::Status Inicializacao::executa()
{
    try {
        // The named Windows style has no Linux counterpart; Fusion is the closest. A style
        // that cannot be applied is ignored.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            if (QStyle *estilo = QStyleFactory::create(QStringLiteral("Fusion")))
                app->setStyle(estilo);
        // Marks the step as passed, whether or not a style was applied.
        m_ordem << QStringLiteral("Estilo");
        QCoreApplication::setApplicationName(DialogService::programTitle());
        m_ordem << QStringLiteral("Titulo");

        std::unique_ptr<TDados> dados = m_fabricas.Dados ? m_fabricas.Dados() : std::make_unique<TDados>();
        // The plain pointer is taken before ownership moves to m_objetos. The module is stored
        // before it connects, so after a failed connection dados() still works and encerra()
        // releases it.
        m_dados = dados.get();
        m_ordem << m_dados->objectName();
        m_objetos.push_back(std::move(dados));
        if (!m_dados->DataModuleCreate())
            return Status::SemConexao;
        // Made only after the connection succeeded and before the remaining modules, which may
        // need the settings.
        m_configuracoes = std::make_unique<ConfiguracoesLoja>(*m_dados);

        const std::pair<const char *, const Fabrica *> modulos[] = {
            {"DMRotinas", &m_fabricas.DMRotinas}, {"dtmCBR", &m_fabricas.dtmCBR},
            {"DMImpressao", &m_fabricas.DMImpressao}, {"dmNFe", &m_fabricas.dmNFe},
            {"DMSat", &m_fabricas.DMSat}, {"dmPDV", &m_fabricas.dmPDV},
            {"DMEstoque", &m_fabricas.DMEstoque},
        };
        for (const auto &[nome, fabrica] : modulos)
            if (!cria(QString::fromLatin1(nome), *fabrica))
                return Status::Falha;

        // Tested ahead of the form list: cria() would report the empty factory as Falha, and the
        // caller could not tell this stop from a real failure.
        if (!m_fabricas.FormPrincipal) {
            m_mensagem = QStringLiteral(
                "A tela de venda ainda não faz parte deste programa: o início parou depois dos módulos de dados, sem login.");
            return Status::SemTelaPrincipal;
        }
        // FormMensagem is listed twice on purpose: two separate objects are made, and both live
        // until encerra().
        const std::pair<const char *, const Fabrica *> formularios[] = {
            {"FormPrincipal", &m_fabricas.FormPrincipal},
            {"FormBase", &m_fabricas.FormBase},
            {"FormMensagemWhatsApp", &m_fabricas.FormMensagemWhatsApp},
            {"FormMensagem", &m_fabricas.FormMensagem},
            {"FormCadastroContasReceber", &m_fabricas.FormCadastroContasReceber},
            {"FormMensagem", &m_fabricas.FormMensagem},
            {"FormTerminais", &m_fabricas.FormTerminais},
        };
        for (const auto &[nome, fabrica] : formularios)
            if (!cria(QString::fromLatin1(nome), *fabrica))
                return Status::Falha;
        return Status::Pronto;
    } catch (const std::exception &e) {
        m_mensagem = QString::fromUtf8(e.what());
        return Status::Falha;
    }
}

// Maps the result to the process exit code: 0 is success, and each kind of stop has its own
// number. Falha leaves the switch and shares 3 with any value outside the enum.
int Inicializacao::codigoSaida(Status status)
{
    switch (status) {
    case Status::Pronto:
        return 0;
    case Status::SemConexao:
        return 1;
    case Status::SemTelaPrincipal:
        return 2;
    case Status::Falha:
        break;
    }
    return 3;
}

}  // namespace kivo
