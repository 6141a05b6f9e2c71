#include "AdminFixture.h"

#include "access/TFrame_Profile.h"
#include "access/TEnvMsgForm.h"
#include "access/TMsgsForm.h"
#include "access/TSenhaForm.h"
#include "access/TTrocaSenha.h"
#include "access/TUCFrame_User.h"
#include "access/TfrmIncluirPerfil.h"
#include "access/TfrmIncluirUsuario.h"
#include "access/TfrmLoginWindow.h"
#include "access/UCGrade.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

// A key a caption shows: the letter after '&' (with Alt), or a key named after '|' or in
// brackets ("| F5", "[ESC]").
struct TeclaMostrada {
    QKeySequence tecla;
    QString botao;  // the button's object name
    QString legenda;
};

QList<TeclaMostrada> teclasMostradas(QWidget *janela)
{
    static const QRegularExpression nomeada(uR"((?:\|\s*|\[)(F\d{1,2}|ESC|ENTER)\b)"_s);
    static const QMap<QString, QKeySequence> nomes = {{u"ESC"_s, QKeySequence(Qt::Key_Escape)},
                                                      {u"ENTER"_s, QKeySequence(Qt::Key_Return)}};
    QList<TeclaMostrada> r;
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(janela))
            continue;
        const QString texto = b->text();
        if (const QKeySequence m = QKeySequence::mnemonic(texto); !m.isEmpty())
            r.append({m, b->objectName(), texto});
        for (auto it = nomeada.globalMatch(texto); it.hasNext();) {
            const QString nome = it.next().captured(1);
            r.append({nomes.value(nome, QKeySequence(nome)), b->objectName(), texto});
        }
    }
    return r;
}

// One window of the user access with what its buttons' work needs: `abre` makes it and shows
// it, `antes` scripts the answers the button with that name will ask for.
struct Janela {
    const char *nome;
    std::function<QWidget *()> abre;
    std::function<void(const QString &botao)> antes = [](const QString &) {};
};

class Teclas : public AdminFixture {
protected:
    void TearDown() override
    {
        fechaTudo();
        AdminFixture::TearDown();
    }
    void fechaTudo()
    {
        delete TUserPermis::aberto();
        delete TFormUserPerf::aberta();
        propria.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Let the windows that went hand the keyboard over before the next one opens.
        QTest::qWait(30);
    }
    QWidget *ativa(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        QTest::qWaitForWindowActive(w);
        // Shortcuts go to the window that has the keyboard, which follows a little later.
        QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); });
        return w;
    }
    QWidget *paginaDaAdministracao(void (TFormUserPerf::*pagina)(), int selecionar)
    {
        TFormUserPerf *adm = abreAdministracao();
        (adm->*pagina)();
        if (auto *grade = adm->FrmFrame->findChild<UCGrade *>(); grade && selecionar > 0)
            grade->seleciona(u"IdUser"_s, selecionar);
        adm->FrmFrame->setFocus();
        return ativa(adm);
    }
    template <class T>
    QWidget *propriaJanela(T *w)
    {
        propria.reset(w);
        return ativa(w);
    }

    // Each key once on a fresh window: it clicks its own button and no other. Modal dialogs the
    // work opens are closed as they come.
    void verifica(const Janela &j)
    {
        SCOPED_TRACE(j.nome);
        const QList<TeclaMostrada> teclas = teclasMostradas(j.abre());
        fechaTudo();
        ASSERT_FALSE(teclas.isEmpty());
        QMap<QKeySequence, QString> donos;
        for (const TeclaMostrada &t : teclas) {
            EXPECT_FALSE(donos.contains(t.tecla)) << t.tecla.toString().toStdString() << " in both \""
                                                  << donos.value(t.tecla).toStdString() << "\" and \""
                                                  << t.legenda.toStdString() << '"';
            donos.insert(t.tecla, t.legenda);
        }
        for (const TeclaMostrada &t : teclas) {
            SCOPED_TRACE(t.legenda.toStdString());
            QWidget *w = j.abre();
            QList<std::pair<QString, std::shared_ptr<QSignalSpy>>> espioes;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                espioes.append({b->objectName(), std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked)});
            QTimer fechaModais;
            QObject::connect(&fechaModais, &QTimer::timeout, [w] {
                if (QWidget *m = QApplication::activeModalWidget(); m && m != w)
                    m->close();
            });
            fechaModais.start(10);
            j.antes(t.botao);
            QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            ASSERT_TRUE(w->isActiveWindow());
            ASSERT_EQ(QGuiApplication::focusWindow(), w->windowHandle());
            QTest::keySequence(alvo, t.tecla);
            // A button's key clicks it after a short animation of the press.
            for (const auto &[nome, espiao] : espioes) {
                if (nome == t.botao)
                    QTest::qWaitFor([&espiao] { return espiao->count() > 0; }, 3000);
            }
            QTest::qWait(50);
            for (const auto &[nome, espiao] : espioes)
                EXPECT_EQ(espiao->count(), nome == t.botao ? 1 : 0) << nome.toStdString();
            fechaModais.stop();
            fechaTudo();
        }
    }

    std::unique_ptr<QWidget> propria;
};

// Every key a caption of the access windows shows does what its caption says: no two buttons
// of one window share a key (Qt would then press neither), and each key presses its button.
TEST_F(Teclas, EveryKeyACaptionShowsPressesItsOwnButton)
{
    const int caixa = criaPerfil(u"CAIXA"_s, {u"Action_Finalizar"_s});
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, caixa);
    entraSuporte();
    mensagens->SendAppMessage(uc->CurrentUser.UserID, u"Troco"_s, u"Falta troco no caixa 2"_s);

    const Janela janelas[] = {
        {"users page", [&] { return paginaDaAdministracao(&TFormUserPerf::SpeedUserClick, ana); },
         [&](const QString &b) {
             if (b == u"BtExclui"_s)
                 dialogos.answerNo();
         }},
        {"profiles page", [&] { return paginaDaAdministracao(&TFormUserPerf::SpeedPerfilClick, caixa); },
         [&](const QString &b) {
             if (b == u"BtnExcPer"_s)
                 dialogos.answerNo();
         }},
        {"log page", [&] { return paginaDaAdministracao(&TFormUserPerf::SpeedLogClick, 0); },
         [&](const QString &b) {
             if (b == u"btexclui"_s)
                 dialogos.answerNo();
         }},
        {"logged-in users page", [&] { return paginaDaAdministracao(&TFormUserPerf::SpeedUserLogClick, 0); },
         [&](const QString &b) {
             if (b == u"BitMsg"_s)
                 dialogos.answerCancel();
         }},
        {"rights editor", [&] { return ativa(TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela)); }},
        {"user dialog",
         [&] {
             auto *d = new TfrmIncluirUsuario(*uc);
             d->prepara(ana);
             return propriaJanela(d);
         }},
        {"profile dialog", [&] { return propriaJanela(new TfrmIncluirPerfil(*uc, TfrmIncluirPerfil::Modo::Alterar, caixa, u"CAIXA"_s)); }},
        {"password dialog",
         [&] {
             auto *d = new TSenhaForm;
             d->preparaDefinicao(*uc, u"ANA NOME"_s, u"ANA"_s);
             return propriaJanela(d);
         }},
        {"change password dialog", [&] { return propriaJanela(new TTrocaSenha); }},
        {"messages",
         [&] {
             auto *d = new TMsgsForm(*mensagens);
             d->FormShow();
             return propriaJanela(d);
         },
         [&](const QString &b) {
             if (b == u"btExcluir"_s)
                 dialogos.answerNo();
         }},
        {"new message", [&] { return propriaJanela(new TEnvMsgForm(*mensagens, mensagens->destinatarios())); }},
        {"login window", [&] { return propriaJanela(new TfrmLoginWindow); }},
    };
    for (const Janela &j : janelas)
        verifica(j);
}

}  // namespace
